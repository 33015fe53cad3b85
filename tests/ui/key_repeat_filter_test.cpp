// A held key is one click, whatever the window system's repeat looks like on the way:
// the filter is fed the key events X gives Qt, with the server's own key state.
#include "ui/keyboard/key_repeat_filter.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "window_tests.h"

using quimbel::KeyRepeatFilter;

namespace {

constexpr quint32 kScanCode = 65;

// Plays `events` to `button` through the filter, each a word: "P" press and "R"
// release, then the event's timestamp, then "r" when Qt marked it as a repeat, or for a
// release "d" when the key is still down on the server as the release is handled. "U"
// lets the key up on the server and waits for the filter to notice.
void Play(QAbstractButton& button, int key, const QString& events) {
  bool down_on_server = false;
  KeyRepeatFilter filter(nullptr,
                         [&](quint32 code) { return code == kScanCode && down_on_server; });
  button.installEventFilter(&filter);
  for (const QString& word : events.split(u' ')) {
    if (word == QStringLiteral("U")) {
      down_on_server = false;
      QTest::qWait(500);
      continue;
    }
    const bool press = word.startsWith(u'P');
    const bool repeat = word.endsWith(u'r');
    down_on_server = press || word.endsWith(u'd');
    const auto time = word.mid(1).remove(u'r').remove(u'd').toULongLong();
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, kScanCode,
                    0, 0, QString(), repeat);
    event.setTimestamp(time);
    QApplication::sendEvent(&button, &event);
  }
  button.removeEventFilter(&filter);
}

}  // namespace

class KeyRepeatFilterTest : public QObject {
  Q_OBJECT

 private slots:
  void OnePressOneClick_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("clicks");
    // X repeats a held key as pairs that share a timestamp; Qt marks a pair as a
    // repeat only when it has read the pair's press by the time it handles the release.
    const QString misjudged = "P1 R40d P40 R80d P80 R120d P120 R500";
    const QString mixed = "P1 R40d P40 R80r P80r R120d P120 R500";
    const QString marked = "P1 R40r P40r R80r P80r R500";
    for (const char* kind : {"push button", "check box", "radio button"}) {
      const QByteArray k(kind);
      QTest::newRow(k + ", held space, repeats unmarked")
          << kind << int(Qt::Key_Space) << misjudged << 1;
      QTest::newRow(k + ", held space, some marked") << kind << int(Qt::Key_Space) << mixed << 1;
      QTest::newRow(k + ", held space, all marked") << kind << int(Qt::Key_Space) << marked << 1;
      QTest::newRow(k + ", two taps") << kind << int(Qt::Key_Space) << "P1 R40 P90 R130" << 2;
      // The second press was already down when the first release was handled.
      QTest::newRow(k + ", two quick taps") << kind << int(Qt::Key_Space) << "P1 R40d P60 R90" << 2;
      // A release held back while the key was down, which then went up.
      QTest::newRow(k + ", release seen late") << kind << int(Qt::Key_Space) << "P1 R40d U" << 1;
    }
    // Enter clicks a push button when pressed.
    QTest::newRow("push button, held enter, repeats unmarked")
        << "push button" << int(Qt::Key_Return) << misjudged << 1;
    QTest::newRow("push button, held enter, all marked")
        << "push button" << int(Qt::Key_Enter) << "P1 P40r P80r P120r R500" << 1;
    QTest::newRow("push button, two enter taps")
        << "push button" << int(Qt::Key_Return) << "P1 R40 P90 R130" << 2;
  }
  void OnePressOneClick() {
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(QString, events);
    QFETCH(int, clicks);
    std::unique_ptr<QAbstractButton> button;
    if (kind == QStringLiteral("push button")) {
      auto* push = new QPushButton(QStringLiteral("4"));
      push->setAutoDefault(true);
      button.reset(push);
    } else if (kind == QStringLiteral("check box")) {
      button = std::make_unique<QCheckBox>(QStringLiteral("Sonidos"));
    } else {
      button = std::make_unique<QRadioButton>(QStringLiteral("50 ms"));
    }
    button->show();
    button->setFocus();
    QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
    Play(*button, key, events);
    QCOMPARE(clicked.count(), clicks);
  }
};

QUIMBEL_WINDOW_TEST(KeyRepeatFilterTest, Widgets)
#include "key_repeat_filter_test.moc"
