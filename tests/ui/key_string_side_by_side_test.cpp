// The key-string box beside Qt's QLineEdit, the box users know: the same keys and
// pointer actions go into both, and text, caret and selection must agree after each.
// The one-level undo is the box's own and stays out.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <functional>

#include "ui/key_string_box/key_string_edit.h"
#include "ui/look/window_fonts.h"
#include "window_tests.h"

using quimbel::KeyStringEdit;

namespace {

struct Seen {
  QString text;
  int caret;
  int selection_start;
  int selection_end;
  bool operator==(const Seen&) const = default;
};

QString Describe(const Seen& seen) {
  return QStringLiteral("\"%1\" caret %2 selection %3-%4")
      .arg(seen.text)
      .arg(seen.caret)
      .arg(seen.selection_start)
      .arg(seen.selection_end);
}

template <class Edit>
Seen SeenIn(const Edit* edit) {
  if (!edit->hasSelectedText()) return {edit->text(), edit->cursorPosition(), -1, -1};
  return {edit->text(), edit->cursorPosition(), static_cast<int>(edit->selectionStart()),
          static_cast<int>(edit->selectionEnd())};
}

// One action of a user, done the same way to either box.
struct Action {
  QString name;
  std::function<void(QWidget*)> apply;
};

Action Key(QString name, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  return {name, [key, modifiers](QWidget* edit) { QTest::keyClick(edit, key, modifiers); }};
}

Action Type(const QString& text) {
  return {QStringLiteral("type ") + text, [text](QWidget* edit) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QApplication::sendEvent(edit, &press);
          }};
}

// Where along the box a pointer action lands: a share of its width.
QPoint At(QWidget* edit, double share) {
  return {static_cast<int>(share * (edit->width() - 1)), edit->height() / 2};
}

// A pointer event as the window hands it on, without Qt's own double-click finding.
void Mouse(QWidget* edit, QEvent::Type type, double share, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = {}) {
  const QPoint at = At(edit, share);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, edit->mapToGlobal(at), button, buttons, modifiers);
  QApplication::sendEvent(edit, &event);
}

void Press(QWidget* edit, double share, Qt::KeyboardModifiers modifiers = {}) {
  Mouse(edit, QEvent::MouseButtonPress, share, Qt::LeftButton, modifiers);
}

void Release(QWidget* edit, double share, Qt::KeyboardModifiers modifiers = {}) {
  Mouse(edit, QEvent::MouseButtonRelease, share, Qt::NoButton, modifiers);
}

void PressTwice(QWidget* edit, double share) {
  Press(edit, share);
  Release(edit, share);
  Press(edit, share);
  Mouse(edit, QEvent::MouseButtonDblClick, share, Qt::LeftButton);
}

Action Click(double share, Qt::KeyboardModifiers modifiers = {}) {
  return {QStringLiteral("click at %1%2").arg(share).arg(modifiers ? " with Shift" : ""),
          [share, modifiers](QWidget* edit) {
            Press(edit, share, modifiers);
            Release(edit, share, modifiers);
          }};
}

Action DoubleClick(double share) {
  return {QStringLiteral("double-click at %1").arg(share), [share](QWidget* edit) {
            PressTwice(edit, share);
            Release(edit, share);
          }};
}

// From a click at one place, or a double-click when `words`, the button held and moved
// to another. A press in the selection would drag the selected text: a click first
// ends the selection.
Action Drag(double from, double to, bool words) {
  return {QStringLiteral("%1drag %2 to %3").arg(words ? "double-click and " : "").arg(from).arg(to),
          [from, to, words](QWidget* edit) {
            if (words) {
              PressTwice(edit, from);
            } else {
              Press(edit, from);
              Release(edit, from);
              Press(edit, from);
            }
            Mouse(edit, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
            Mouse(edit, QEvent::MouseMove, to, Qt::LeftButton);
            Release(edit, to);
          }};
}

}  // namespace

Q_DECLARE_METATYPE(Action)

class KeyStringSideBySideTest : public QObject {
  Q_OBJECT

  QWidget window_;
  KeyStringEdit* ours_ = nullptr;
  QLineEdit* qt_ = nullptr;
  QStringList done_;  // the actions so far, to repeat a disagreement by hand

  // Does `action` to both and says whether they then agree.
  bool Both(const Action& action) {
    done_ << action.name;
    action.apply(ours_);
    action.apply(qt_);
    const Seen ours = SeenIn(ours_);
    const Seen qt = SeenIn(qt_);
    if (ours == qt) return true;
    qWarning().noquote() << "after" << done_.join(QStringLiteral(", ")) << "\n  ours"
                         << Describe(ours) << "\n  QLineEdit" << Describe(qt);
    return false;
  }

  // Fresh boxes holding `text`: neither keeps a scroll or a direction from before.
  void Start(const QString& text) {
    done_.clear();
    delete ours_;
    delete qt_;
    ours_ = new KeyStringEdit;
    qt_ = new QLineEdit;
    for (QWidget* edit : {static_cast<QWidget*>(ours_), static_cast<QWidget*>(qt_)}) {
      edit->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
      edit->setFixedWidth(420);
      window_.layout()->addWidget(edit);
    }
    ours_->setText(text);
    qt_->setText(text);
    // A click long after the last one, whatever the test before did.
    QTest::qWait(QApplication::doubleClickInterval() + 10);
  }

 private slots:
  void initTestCase() {
    quimbel::LoadWindowFonts();
    new QVBoxLayout(&window_);
    Start(QString());
    window_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window_));
  }

  // Sequences where a user would see a difference first, each from its text.
  void Sequences_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Action>>("actions");
    const auto row = [](const char* name, const QString& text, QList<Action> actions) {
      QTest::newRow(name) << text << actions;
    };
    row("arrows, Shift and Ctrl over keys and separators", QStringLiteral("12*#AB CD 9"),
        {Key("Home", Qt::Key_Home), Key("Ctrl+Right", Qt::Key_Right, Qt::ControlModifier),
         Key("Ctrl+Shift+Right", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier),
         Key("Shift+Left", Qt::Key_Left, Qt::ShiftModifier), Key("Left", Qt::Key_Left),
         Key("Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier), Key("End", Qt::Key_End),
         Key("Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier)});
    row("emoji and combining marks", QStringLiteral("1\U0001F600\U0001F44Be\u0301\u0302 2"),
        {Key("Home", Qt::Key_Home), Key("Right", Qt::Key_Right), Key("Right", Qt::Key_Right),
         Key("Right", Qt::Key_Right), Key("Delete", Qt::Key_Delete),
         Key("Backspace", Qt::Key_Backspace), Key("Shift+Right", Qt::Key_Right, Qt::ShiftModifier),
         Key("Backspace", Qt::Key_Backspace), Key("End", Qt::Key_End),
         Key("Backspace", Qt::Key_Backspace)});
    row("clicks, Shift+click and a drag", QStringLiteral("123456789 ABCD *#"),
        {Click(0.1), Click(0.3, Qt::ShiftModifier), Drag(0.05, 0.2, false), Click(0.9),
         Drag(0.25, 0.02, false)});
    row("double-click selects a word, a third click all", QStringLiteral("12 AB*CD 34"),
        {DoubleClick(0.1), Click(0.1)});
    row("a double-click and drag grows by words", QStringLiteral("12 AB*CD 34 5678 90"),
        {Drag(0.08, 0.3, true)});
    row("a double-click and drag back grows by words", QStringLiteral("12 AB*CD 34 5678 90"),
        {Drag(0.3, 0.02, true)});
    row("Ctrl+X with nothing selected takes nothing", QStringLiteral("12"),
        {Key("Home", Qt::Key_Home), Key("Ctrl+X", Qt::Key_X, Qt::ControlModifier)});
    row("Ctrl+Delete and Ctrl+Backspace grow a selection by a word, then take it",
        QStringLiteral("12A. *5 34 67"),
        {Key("Home", Qt::Key_Home), Key("Right", Qt::Key_Right), Key("Right", Qt::Key_Right),
         Key("Shift+Right", Qt::Key_Right, Qt::ShiftModifier),
         Key("Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier), Key("End", Qt::Key_End),
         Key("Shift+Left", Qt::Key_Left, Qt::ShiftModifier),
         Key("Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier),
         Key("Shift+Left", Qt::Key_Left, Qt::ShiftModifier),
         Key("Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier)});
    row("cut and paste", QStringLiteral("1234 ABCD"),
        {Key("Home", Qt::Key_Home), Key("Shift+Right", Qt::Key_Right, Qt::ShiftModifier),
         Key("Shift+Right", Qt::Key_Right, Qt::ShiftModifier),
         Key("Ctrl+X", Qt::Key_X, Qt::ControlModifier), Key("End", Qt::Key_End),
         Key("Ctrl+V", Qt::Key_V, Qt::ControlModifier)});
    row("right-to-left text: arrows go the way it reads",
        QString::fromUtf8("\u0645\u0631\u062D\u0628\u0627 123 abc"),
        {Key("Home", Qt::Key_Home), Key("Left", Qt::Key_Left), Key("Left", Qt::Key_Left),
         Key("Shift+Left", Qt::Key_Left, Qt::ShiftModifier), Key("Right", Qt::Key_Right)});
    row("right-to-left text: a click lands where it shows",
        QString::fromUtf8("\u0645\u0631\u062D\u0628\u0627 123 abc"),
        {Click(0.99), Click(0.95), Click(0.85)});
  }
  void Sequences() {
    QFETCH(QString, text);
    QFETCH(QList<Action>, actions);
    Start(text);
    for (const Action& action : actions) QVERIFY(Both(action));
  }

  // A seeded stream of editing actions, typing weighted so that the text grows.
  void RandomEditing() {
    const QList<Action> actions = {
        Type("1"),
        Type("5"),
        Type("*"),
        Type("#"),
        Type("A"),
        Type("D"),
        Type(" "),
        Type("."),
        Type(QStringLiteral("é")),
        Type(QStringLiteral("\U0001F600")),
        Type(QStringLiteral("\u0301")),
        Key("Left", Qt::Key_Left),
        Key("Right", Qt::Key_Right),
        Key("Shift+Left", Qt::Key_Left, Qt::ShiftModifier),
        Key("Shift+Right", Qt::Key_Right, Qt::ShiftModifier),
        Key("Ctrl+Left", Qt::Key_Left, Qt::ControlModifier),
        Key("Ctrl+Right", Qt::Key_Right, Qt::ControlModifier),
        Key("Ctrl+Shift+Left", Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier),
        Key("Ctrl+Shift+Right", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier),
        Key("Home", Qt::Key_Home),
        Key("End", Qt::Key_End),
        Key("Shift+Home", Qt::Key_Home, Qt::ShiftModifier),
        Key("Shift+End", Qt::Key_End, Qt::ShiftModifier),
        Key("Backspace", Qt::Key_Backspace),
        Key("Delete", Qt::Key_Delete),
        Key("Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier),
        Key("Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier),
        Key("Ctrl+A", Qt::Key_A, Qt::ControlModifier),
        Key("Ctrl+C", Qt::Key_C, Qt::ControlModifier),
        Key("Ctrl+X", Qt::Key_X, Qt::ControlModifier),
        Key("Ctrl+V", Qt::Key_V, Qt::ControlModifier),
        Click(0.2),
        Click(0.5),
        Click(0.05, Qt::ShiftModifier),
        Drag(0.1, 0.4, false)};
    constexpr quint32 kSeed = 37;
    QRandomGenerator random(kSeed);
    Start(QString());
    QApplication::clipboard()->setText(QStringLiteral("12 #"));
    for (int compared = 0; compared < 1500;) {
      const Action& action = actions[random.bounded(static_cast<int>(actions.size()))];
      // Clicks on a text longer than the box would land on scrolled text; the scroll is
      // compared in the tests of the long text.
      if (action.name.contains(QStringLiteral("click")) || action.name.contains("drag")) {
        if (qt_->fontMetrics().horizontalAdvance(qt_->text()) > qt_->width() - 20) continue;
      }
      // Qt's offscreen platform has the Windows keys, where a plain arrow from a
      // selection steps from the caret; the X desktop's, as the box, leaves it at its end.
      if ((action.name == "Left" || action.name == "Right") && qt_->hasSelectedText()) continue;
      QVERIFY2(Both(action),
               qPrintable(QStringLiteral("action %1, seed %2").arg(compared).arg(kSeed)));
      ++compared;
    }
  }
};

QUIMBEL_WINDOW_TEST(KeyStringSideBySideTest, Widgets)
#include "key_string_side_by_side_test.moc"
