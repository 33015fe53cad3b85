/*
 * Checks how the window is built: the place, caption and font of each control, the window's size,
 * flags and position, the tab order, the colours, the accessible names and the icon. Most tests
 * read properties from a fresh FormFixture; the frame, weight and colour tests look at drawn
 * pixels instead, since properties can't show what the style paints. Centring and caption colour
 * are plain functions and are tested with given numbers, without a window. In several tables the
 * row's name is also the object name of the control, read back with currentDataTag().
 */
#include <QAccessible>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "form_fixture.h"
#include "ui/desktop_placement.h"
#include "ui/look/program_icon.h"
#include "ui/look/window_fonts.h"
#include "ui/look/window_look.h"
#include "window_tests.h"

using quimbel::FormFixture;

namespace {

// Group boxes, buttons and labels each keep their caption under another name. Whatever is none of
// these is taken to be the key string box, so a widget of any other kind must not be passed.
QString Caption(QWidget* widget) {
  if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return qobject_cast<quimbel::KeyStringEdit*>(widget)->text();
}

// Presses Tab from Edit1 until the focus is back there and returns the names passed on the way,
// Edit1 first. Needs a form that is ready, as there must be a focused widget at each step.
QStringList TabCycle(FormFixture& f) {
  f.Get("Edit1")->setFocus(Qt::OtherFocusReason);
  QStringList names;
  // The limit ends the walk if the focus never returns to Edit1. The full cycle has 22 stops, so
  // 30 leaves room for a few too many to show up in the comparison.
  for (int step = 0; step < 30; ++step) {
    names << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget()->objectName() == QLatin1String("Edit1")) break;
  }
  return names;
}

// The order runs along the pad's rows, so Button0 comes between Button10 and Button12, where it
// stands, and the column of letters follows at the end.
const QStringList kKeysInTabOrder = {
    "Button1", "Button2",  "Button3", "Button4",  "Button5",  "Button6",  "Button7",  "Button8",
    "Button9", "Button10", "Button0", "Button12", "Button13", "Button14", "Button15", "Button16"};

}  // namespace

class TForm1LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { quimbel::LoadWindowFonts(); }

  void Component_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");  // labels: only the place, they size to their caption
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    // The name becomes the row's tag, which Component uses to find the control, so it must be the
    // exact object name.
    auto row = [](const char* name, const char* parent, QRect geometry, const char* caption,
                  int pixels, bool bold) {
      QTest::newRow(name) << QString::fromLatin1(parent) << geometry << QString::fromUtf8(caption)
                          << pixels << bold;
    };
    row("GroupBox1", "centralwidget", {10, 8, 432, 49}, "", 11, false);
    row("GroupBox2", "centralwidget", {10, 70, 265, 273}, "", 11, false);
    row("GroupBox3", "centralwidget", {290, 120, 152, 57}, "", 11, false);
    row("GroupBox4", "centralwidget", {290, 232, 152, 111}, "Control", 11, false);
    row("GroupBox5", "centralwidget", {290, 70, 152, 44}, "Tiempos", 11, false);
    row("GroupBox6", "centralwidget", {290, 183, 152, 41}, "  Duracion   ", 11, false);
    row("Edit1", "GroupBox1", {8, 16, 415, 22}, "", 12, true);
    row("Button1", "GroupBox2", {16, 32, 49, 41}, "1", 12, true);
    row("Button2", "GroupBox2", {71, 32, 49, 41}, "2", 12, true);
    row("Button3", "GroupBox2", {126, 32, 49, 41}, "3", 12, true);
    row("Button4", "GroupBox2", {16, 88, 49, 41}, "4", 12, true);
    row("Button5", "GroupBox2", {71, 88, 49, 41}, "5", 12, true);
    row("Button6", "GroupBox2", {126, 88, 49, 41}, "6", 12, true);
    row("Button7", "GroupBox2", {16, 144, 49, 41}, "7", 12, true);
    row("Button8", "GroupBox2", {71, 144, 49, 41}, "8", 12, true);
    row("Button9", "GroupBox2", {126, 144, 49, 41}, "9", 12, true);
    row("Button10", "GroupBox2", {16, 199, 49, 41}, "*", 13, true);
    row("Button0", "GroupBox2", {71, 199, 49, 41}, "0", 12, true);
    row("Button12", "GroupBox2", {126, 199, 49, 41}, "#", 13, true);
    row("Button13", "GroupBox2", {197, 32, 49, 41}, "A", 12, true);
    row("Button14", "GroupBox2", {197, 88, 49, 41}, "B", 12, true);
    row("Button15", "GroupBox2", {197, 145, 49, 41}, "C", 12, true);
    row("Button16", "GroupBox2", {197, 199, 49, 41}, "D", 12, true);
    // Blanks in captions are part of the expected text and are compared exactly, so don't trim
    // them.
    row("CheckBox1", "GroupBox3", {16, 12, 86, 17}, "Sonidos     ", 11, false);
    row("CheckBox2", "GroupBox3", {16, 32, 79, 17}, "    ", 11, false);
    row("Button17", "GroupBox4", {15, 36, 58, 41}, " OK ", 11, true);
    row("Button18", "GroupBox4", {79, 36, 58, 41}, "Borra", 11, true);
    // Width and height 0 make the rectangle empty, which tells Component to compare the position
    // only.
    row("Label1", "GroupBox5", {17, 18, 0, 0}, "0", 12, true);
    row("Label2", "GroupBox5", {54, 18, 0, 0}, "      ", 12, false);
    row("Label3", "GroupBox5", {105, 18, 0, 0}, "0", 12, true);
    row("RadioButton1", "GroupBox6", {16, 16, 49, 17}, "50 ms", 11, false);
    row("RadioButton2", "GroupBox6", {86, 16, 63, 17}, "100 ms", 11, false);
  }
  void Component() {
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    FormFixture f;
    QWidget* widget = f.Get(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    if (geometry.isEmpty()) {
      QCOMPARE(widget->pos(), geometry.topLeft());
    } else {
      QCOMPARE(widget->geometry(), geometry);
    }
    QCOMPARE(Caption(widget), caption);
    QCOMPARE(widget->font().pixelSize(), pixels);
    QCOMPARE(widget->font().bold(), bold);
    // Where Tahoma is not installed the family can't be checked. QFontInfo reports the font really
    // used, while QFont::family() would only repeat what was asked for.
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
      QCOMPARE(QFontInfo(widget->font()).family(), QStringLiteral("Tahoma"));
    }
  }

  void WindowIsFixedWithMenuBarAboveTheClientArea() {
    FormFixture f;
    QVERIFY(f.Ready());
    QCOMPARE(f.form.windowTitle(), QStringLiteral("Quimbel   "));
    // The bar's height depends on font and style, so it is read from the form and only the client
    // area has fixed numbers.
    const int menu_height = f.form.menuBar()->height();
    QVERIFY(menu_height > 0);
    QCOMPARE(f.form.centralWidget()->geometry(), QRect(0, menu_height, 451, 367));
    QCOMPARE(f.form.size(), QSize(451, 367 + menu_height));
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    QCOMPARE(f.form.minimumSize(), f.form.maximumSize());
    const Qt::WindowFlags flags = f.form.windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  }

  void WindowIsCentredOnTheDesktop() {
    FormFixture f;
    QVERIFY(f.Ready());
    // The whole screen is used, not the area left free by a taskbar.
    const QRect desktop = f.form.screen()->geometry();
    QCOMPARE(f.form.pos(), QPoint((desktop.width() - f.form.width()) / 2,
                                  (desktop.height() - f.form.height()) / 2));
  }

  void WholeWindowIsCentredFrameAndAll_data() {
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("origin");
    // The window is 451 by 386: (1024 - 451) / 2 = 286 and (768 - 386) / 2 = 191, halves rounded
    // down.
    QTest::newRow("no frame") << QRect(0, 0, 1024, 768) << QMargins() << QPoint(286, 191);
    // A title bar of 20 and borders of 1: the frame, not the client area, is centred.
    QTest::newRow("title bar") << QRect(0, 0, 1024, 768) << QMargins(1, 20, 1, 1)
                               << QPoint(285, 180);
    // With its frame the window is 459 by 414, which leaves 341 and 186 to share: 170 and 93. The
    // screen's own left edge of 1024 is then added.
    QTest::newRow("second screen")
        << QRect(1024, 0, 800, 600) << QMargins(4, 24, 4, 4) << QPoint(1024 + 170, 93);
    // Here the free space is negative. The origin stays at the desktop's corner, so that the title
    // bar can be reached.
    QTest::newRow("desktop too small")
        << QRect(0, 0, 400, 300) << QMargins(1, 20, 1, 1) << QPoint(0, 0);
  }
  void WholeWindowIsCentredFrameAndAll() {
    QFETCH(QRect, desktop);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, origin);
    QCOMPARE(quimbel::CentredFrameOrigin(desktop, QSize(451, 386), frame), origin);
  }

  // Every group box is framed from the middle of its caption line down, the caption
  // at the top left on the line, clear of every control in the box.
  void GroupBoxFrameRunsThroughTheCaptionLine_data() {
    QTest::addColumn<bool>("captioned");
    for (const char* name : {"GroupBox1", "GroupBox2", "GroupBox3"}) {
      QTest::newRow(name) << false;
    }
    for (const char* name : {"GroupBox4", "GroupBox5", "GroupBox6"}) QTest::newRow(name) << true;
  }
  void GroupBoxFrameRunsThroughTheCaptionLine() {
    QFETCH(bool, captioned);
    FormFixture f;
    QVERIFY(f.Ready());
    auto* box = f.Get<QGroupBox>(QString::fromLatin1(QTest::currentDataTag()));
    // Widget coordinates are used below as picture coordinates, which agree at a device pixel
    // ratio of 1.
    const QImage picture = box->grab().toImage();
    const QRgb shadow = box->palette().color(QPalette::Dark).rgb();
    const int line_height = box->fontMetrics().height();
    // The frame's top line: the first row whose right half is all shadow.
    int line = -1;
    // Only the right half is looked at, as a caption interrupts the line on the left. If no row
    // fits, line stays -1 and the comparison after the loop fails.
    for (int y = 0; y < picture.height() && line < 0; ++y) {
      bool all = true;
      for (int x = box->width() / 2; x < box->width() - 2; ++x) {
        all = all && picture.pixel(x, y) == shadow;
      }
      if (all) line = y;
    }
    // For a line height of 14 the frame must start in row 6.
    QCOMPARE(line, line_height / 2 - 1);
    // Controls must leave the line's row and the next one free: with the line in row 6 a child may
    // start at row 8 at the earliest.
    for (QWidget* child : box->findChildren<QWidget*>()) {
      QVERIFY2(child->y() > line + 1, qPrintable(child->objectName()));
    }
    // Without a caption the line must run on through the columns where a caption would stand.
    if (!captioned) {
      for (int x = 8; x < 40; ++x) QCOMPARE(picture.pixel(x, line), shadow);
      return;
    }
    // The caption breaks the line from 8 on and its text straddles the line.
    QCOMPARE(picture.pixel(7, line), shadow);
    // Column 7 still belongs to the line and column 8 no longer does, which fixes where the
    // caption starts.
    QVERIFY(picture.pixel(8, line) != shadow);
    const QRgb text = box->palette().color(QPalette::WindowText).rgb();
    // The starting values are the wrong way round on purpose: if no text pixel is found they stay
    // so, and the last check fails.
    int top = line_height;
    int bottom = -1;
    for (int y = 0; y < line_height; ++y) {
      for (int x = 8; x < box->width() / 2; ++x) {
        if (picture.pixel(x, y) != text) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    QVERIFY2(top < line && bottom > line,
             qPrintable(QStringLiteral("%1..%2").arg(top).arg(bottom)));
  }

  // Bold text shows as bold at every height the window uses.
  void BoldFontsDrawHeavierThanRegular_data() {
    QTest::addColumn<int>("pixels");
    for (int pixels : {11, 12, 13}) QTest::addRow("%d px", pixels) << pixels;
  }
  void BoldFontsDrawHeavierThanRegular() {
    QFETCH(int, pixels);
    // Draws black on white and counts the pixels darker than middle grey, so smoothed edges count
    // only where they are mostly ink.
    const auto ink = [](const QFont& font) {
      QImage image(200, 40, QImage::Format_Grayscale8);
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.setFont(font);
      painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("1 7 * # OK Borra"));
      // The painter has to be finished before the image is read.
      painter.end();
      int dark = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
      }
      return dark;
    };
    const int regular = ink(quimbel::WindowFont(pixels, false));
    const int bold = ink(quimbel::WindowFont(pixels, true));
    // Bold needs at least 1.2 times the ink of regular, written in whole numbers: 100 pixels
    // regular ask for 120 bold.
    QVERIFY2(bold * 10 >= regular * 12,
             qPrintable(QStringLiteral("%1 vs %2").arg(bold).arg(regular)));
  }

  void MenuBarUsesTheWindowFont() {
    FormFixture f;
    const QFont font = f.form.menuBar()->font();
    QCOMPARE(font.pixelSize(), 11);
    QVERIFY(!font.bold());
  }

  // The maroon "7" where it can be read on the button face, the button text otherwise.
  void SevenIsLegibleOnAnyButtonFace_data() {
    QTest::addColumn<QColor>("face");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("shown");
    // The first argument of ButtonCaptionColour is the wanted colour, the last one the fallback.
    // On the two light faces the maroon must come back, on the two dark ones the button's own text
    // colour.
    const QColor maroon(128, 0, 0);
    QTest::newRow("classic grey") << QColor(212, 208, 200) << QColor(Qt::black) << maroon;
    QTest::newRow("light") << QColor(239, 239, 239) << QColor(Qt::black) << maroon;
    QTest::newRow("dark") << QColor(53, 53, 53) << QColor(Qt::white) << QColor(Qt::white);
    QTest::newRow("black") << QColor(Qt::black) << QColor(220, 220, 220) << QColor(220, 220, 220);
  }
  void SevenIsLegibleOnAnyButtonFace() {
    QFETCH(QColor, face);
    QFETCH(QColor, text);
    QFETCH(QColor, shown);
    QCOMPARE(quimbel::ButtonCaptionColour(QColor(128, 0, 0), face, text), shown);
  }

  void MenuBarHoldsOnlyWebWithoutDropDown() {
    FormFixture f;
    QMenuBar* bar = f.form.menuBar();
    QCOMPARE(bar->objectName(), QStringLiteral("MainMenu1"));
    QCOMPARE(bar->actions().size(), 1);
    QAction* web = bar->actions().first();
    QCOMPARE(web->objectName(), QStringLiteral("Help1"));
    QCOMPARE(web->text(), QStringLiteral("Web "));
    // Without a menu or a shortcut the item acts directly when clicked, like a button in the bar.
    QVERIFY(!web->menu());
    QVERIFY(web->shortcut().isEmpty());
  }

  void InitialState() {
    FormFixture f;
    QVERIFY(f.Ready());
    QCOMPARE(QApplication::focusWidget(), f.Get("Edit1"));
    QCOMPARE(f.Text("Edit1"), QString());
    QCOMPARE(f.Text("Label1"), QStringLiteral("0"));
    QCOMPARE(f.Text("Label3"), QStringLiteral("0"));
    QCOMPARE(f.Text("Button18"), QStringLiteral("Borra"));
    QVERIFY(f.Get<QCheckBox>("CheckBox1")->isChecked());
    QVERIFY(!f.Get<QCheckBox>("CheckBox2")->isChecked());
    QVERIFY(f.Get<QRadioButton>("RadioButton2")->isChecked());
    QVERIFY(!f.Get<QRadioButton>("RadioButton1")->isChecked());
    // Both timers must be off but already have their interval.
    for (const quimbel::QtTimer* timer : {&f.Timer1(), &f.Timer2()}) {
      QVERIFY(!timer->Enabled());
      QCOMPARE(timer->Interval(), 75);
    }
    QCOMPARE(f.State().KeyIndex, 0);
    QCOMPARE(f.State().KeyCount, 0);
    QVERIFY(!f.State().Playing);
    // Runs the event loop for more than two intervals of 75 ms, so a timer or sound started by
    // mistake has time to show itself.
    QTest::qWait(200);
    QVERIFY(f.sound.starts.empty());
  }

  void Colours() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::yellow));
    const QImage picture = edit->grab().toImage();
    // A point near the right edge of the empty box shows plain background, which must have the
    // palette's Link colour.
    QCOMPARE(picture.pixelColor(edit->width() - 6, edit->height() / 2),
             edit->palette().color(QPalette::Link));
    for (const char* name : {"Label1", "Label3"}) {
      QCOMPARE(f.Get(name)->palette().color(QPalette::WindowText), QColor(Qt::red));
    }
    // The middle label keeps the form's own text colour, unlike its two red neighbours.
    QCOMPARE(f.Get("Label2")->palette().color(QPalette::WindowText),
             f.form.palette().color(QPalette::WindowText));
  }

  void TabCyclesThroughTheCheckedRadioButtonOnly() {
    FormFixture f;
    QVERIFY(f.Ready());
    // One stop for the box, 16 keys and four more controls; the radio group adds a single stop,
    // which is whichever button is checked.
    const QStringList expected = QStringList{"Edit1"} + kKeysInTabOrder +
                                 QStringList{"CheckBox1", "CheckBox2", "Button17", "Button18"};
    QCOMPARE(TabCycle(f), expected + QStringList{"RadioButton2"});
    // Checking the other button must also move the group's tab stop to it.
    f.Click("RadioButton1");
    QVERIFY(!f.Get<QRadioButton>("RadioButton2")->isChecked());
    QCOMPARE(TabCycle(f), expected + QStringList{"RadioButton1"});
    f.Click("RadioButton1");  // clicking the checked one leaves it checked
    QVERIFY(f.Get<QRadioButton>("RadioButton1")->isChecked());
  }

  void NoButtonIsADefaultButton() {
    FormFixture f;
    QVERIFY(f.Ready());
    f.Get<QCheckBox>("CheckBox1")->setFocus();
    // In a dialog Return would press the default button and Escape would cancel. Here neither may
    // clear the text, start the player or change the caption of Button18.
    QTest::keyClick(f.Get("CheckBox1"), Qt::Key_Return);
    QTest::keyClick(f.Get("CheckBox1"), Qt::Key_Escape);
    QCOMPARE(f.Text("Button18"), QStringLiteral("Borra"));
    QCOMPARE(f.Text("Edit1"), QString());
    QVERIFY(!f.Timer1().Enabled());
  }

  void LabelsGrowToTheRight() {
    FormFixture f;
    QVERIFY(f.Ready());
    // Switches the sounds off, so that the twelve clicks below are silent.
    f.Get<QCheckBox>("CheckBox1")->setChecked(false);
    const int one_digit = f.Get("Label3")->width();
    for (int i = 0; i < 12; ++i) f.Click("Button5");
    QCOMPARE(f.Text("Label3"), QStringLiteral("12"));
    // The text went from one digit to two: the left edge must stay in place and only the width may
    // grow.
    QCOMPARE(f.Get("Label3")->pos(), QPoint(105, 18));
    QVERIFY(f.Get("Label3")->width() > one_digit);
  }

  void AccessibleNamesKeepVisibleTexts_data() {
    QTest::addColumn<QString>("name");
    // The row's tag is the control and the value its spoken name. Controls that show only a
    // number, a symbol or blanks need a name in words; the others keep their visible text without
    // the padding, as " OK " becomes "OK".
    QTest::newRow("Edit1") << "Secuencia";
    QTest::newRow("CheckBox1") << "Sonidos";
    QTest::newRow("CheckBox2") << "Repetir";
    QTest::newRow("Label1") << "Posición";
    QTest::newRow("Label3") << "Longitud";
    QTest::newRow("Button17") << "OK";
    QTest::newRow("Button18") << "Borra";
    QTest::newRow("Button10") << "Tecla asterisco";
    QTest::newRow("Button12") << "Tecla almohadilla";
    QTest::newRow("Button13") << "Tecla A";
    QTest::newRow("RadioButton1") << "50 ms";
    QTest::newRow("RadioButton2") << "100 ms";
    QTest::newRow("GroupBox6") << "Duración";
  }
  void AccessibleNamesKeepVisibleTexts() {
    QFETCH(QString, name);
    FormFixture f;
    QWidget* widget = f.Get(QString::fromLatin1(QTest::currentDataTag()));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
  }

  void EveryFocusableControlHasAnAccessibleName() {
    FormFixture f;
    for (QWidget* widget : f.form.centralWidget()->findChildren<QWidget*>()) {
      // Widgets that can't take the focus are skipped, since they are not reached with the
      // keyboard.
      if (widget->focusPolicy() == Qt::NoFocus) continue;
      // Trimmed, so that a name made only of blanks counts as missing.
      const QString name =
          QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).trimmed();
      QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName()));
    }
  }

  void ProgramIconIsTrueColour32() {
    const QIcon icon = quimbel::ProgramIcon();
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    // Loaded directly from the resources, because the image's own format has to be seen and a
    // QIcon would not show it.
    const QImage image(QStringLiteral(":/icons/quimbel-32.png"));
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(image.hasAlphaChannel());
    // An image with a colour table can have transparent entries too, so the alpha check alone
    // would not rule it out.
    QVERIFY(image.format() != QImage::Format_Indexed8);
  }
};

QUIMBEL_WINDOW_TEST(TForm1LayoutTest, Widgets)
#include "tform1_layout_test.moc"
