// "Web ": the plain box it opens, and the keyboard focus once it has closed.
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "form_fixture.h"
#include "ui/look/window_fonts.h"
#include "window_tests.h"

using quimbel::FormFixture;

namespace {

// Clicks "Web " in the menu bar and hands the box it opens to `inspect`, which must
// close it. Alt, then Enter, is typed to the real program in the end-to-end tests.
void WithWebBox(FormFixture& f, const std::function<void(QMessageBox*)>& inspect) {
  bool inspected = false;
  QTimer::singleShot(0, [&] {
    if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; })) return;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    inspect(box);
    inspected = true;
    if (box && box->isVisible()) box->reject();  // a failed check must not leave the box open
  });
  QMenuBar* bar = f.form.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().first()).center());
  QVERIFY(inspected);
  QVERIFY(!QApplication::activeModalWidget());
}

}  // namespace

class WebBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    quimbel::LoadWindowFonts();
    QApplication::setApplicationName(QStringLiteral("Quimbel"));
  }

  void ShowsTheAddressInAPlainBox_data() {
    QTest::addColumn<int>("close_key");
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("escape") << int(Qt::Key_Escape);
  }
  void ShowsTheAddressInAPlainBox() {
    QFETCH(int, close_key);
    FormFixture f;
    QVERIFY(f.Ready());
    QTest::keyClicks(f.Get("Edit1"), "12");
    f.form.move(0, 0);  // centred on the screen, not on the window
    WithWebBox(f, [&](QMessageBox* box) {
      QVERIFY(box);
      QCOMPARE(box->windowTitle(), QStringLiteral("Quimbel"));
      QCOMPARE(box->text(),
               QString(17, u' ') + QStringLiteral(QUIMBEL_WEB_ADDRESS) + QString(13, u' '));
      QCOMPARE(box->icon(), QMessageBox::NoIcon);
      QVERIFY(box->isModal());
      QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

      // A close button only, in the window's own look.
      QVERIFY(box->windowFlags().testFlag(Qt::WindowCloseButtonHint));
      QVERIFY(!box->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
      QVERIFY(!box->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
      QVERIFY(!box->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
      QStyle* look = f.Get("Button17")->style();
      QVERIFY(look != QApplication::style());
      QCOMPARE(box->style(), look);
      for (QWidget* part : box->findChildren<QWidget*>()) QCOMPARE(part->style(), look);

      QCOMPARE(box->buttons().size(), 1);
      auto* ok = qobject_cast<QPushButton*>(box->buttons().first());
      QCOMPARE(ok->text(), QStringLiteral("OK"));
      QVERIFY(ok->icon().isNull());
      QCOMPARE(box->defaultButton(), ok);
      QCOMPARE(box->escapeButton(), ok);

      for (QWidget* part : {static_cast<QWidget*>(box->findChild<QLabel*>("qt_msgbox_label")),
                            static_cast<QWidget*>(ok)}) {
        QCOMPARE(part->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(part->font().pixelSize(), 11);
        QVERIFY(!part->font().bold());
      }

      const QRect screen = f.form.screen()->geometry();
      QVERIFY2(qAbs(box->frameGeometry().center().x() - screen.center().x()) <= 1 &&
                   qAbs(box->frameGeometry().center().y() - screen.center().y()) <= 1,
               qPrintable(QStringLiteral("box at %1,%2 %3x%4 on %5x%6")
                              .arg(box->x())
                              .arg(box->y())
                              .arg(box->width())
                              .arg(box->height())
                              .arg(screen.width())
                              .arg(screen.height())));
      QTest::keyClick(box, Qt::Key(close_key));
    });
    QCOMPARE(f.Text("Edit1"), QStringLiteral("12"));
    QCOMPARE(f.Text("Label3"), QStringLiteral("2"));
    QVERIFY(f.sound.starts.empty());
    // Keys typed next land where the focus was.
    QTRY_COMPARE(f.form.focusWidget(), f.Get("Edit1"));
    QTest::keyClick(f.form.windowHandle(), Qt::Key_3);
    QCOMPARE(f.Text("Edit1"), QStringLiteral("123"));
  }
};

QUIMBEL_WINDOW_TEST(WebBoxTest, Widgets)
#include "web_box_test.moc"
