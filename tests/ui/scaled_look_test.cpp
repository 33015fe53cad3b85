// The window on a scaled desktop (run with QT_SCALE_FACTOR 1, 1.25, 1.5 and 2) looks
// like the unscaled window made larger: bold captions as much heavier than regular ones
// as at 100 %, group-box captions clear of their frame lines, and the menu bar's bottom
// line unbroken.
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "form_fixture.h"
#include "ui/look/window_fonts.h"
#include "window_tests.h"

using quimbel::FormFixture;

namespace {

// Pixels of the text colour in a picture of the widget.
int Ink(QWidget* widget, const QColor& text) {
  // The grab is taken in device pixels, so at a scale of 1.5 a caption gives more ink than at 1.
  // Format_RGB32 has no transparency, so each pixel compares directly with an opaque text colour.
  // Smoothed edge pixels have blended colours and don't count, only those in exactly the text
  // colour do.
  const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ink += image.pixelColor(x, y) == text;
  }
  return ink;
}

}  // namespace

// Nothing here sets the scale. The same checks run at whatever scale the process was started with,
// and read the ratio back from the widget or the picture where they need it.
class ScaledLookTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    quimbel::LoadWindowFonts();
    QApplication::setApplicationName(QStringLiteral("Quimbel"));
  }

  void BoldStaysBold_data() {
    QTest::addColumn<QString>("control");
    // The rows name labels and push buttons only, because BoldStaysBold builds its regular twin as
    // one of these two kinds. A control of another kind would need its own branch there.
    for (const char* name : {"Button1", "Button8", "Button10", "Button13", "Button17", "Button18",
                             "Label1", "Label3"}) {
      QTest::newRow(name) << name;
    }
  }
  void BoldStaysBold() {
    QFETCH(QString, control);
    FormFixture f;
    QVERIFY(f.Ready());
    QWidget* bold = f.Get(control);
    QVERIFY(bold->font().bold());
    // The same control in the same place, with the regular face.
    QWidget* regular = nullptr;
    // The twin gets the same parent as the original, so the form deletes it and it lies in the
    // same coordinates.
    if (auto* label = qobject_cast<QLabel*>(bold)) {
      regular = new QLabel(label->text(), label->parentWidget());
    } else {
      regular = new QPushButton(qobject_cast<QPushButton*>(bold)->text(), bold->parentWidget());
    }
    // Style, palette, font size and rectangle are all taken over, so the weight is the only thing
    // left that can change the ink.
    regular->setStyle(bold->style());
    regular->setPalette(bold->palette());
    QFont font = bold->font();
    font.setBold(false);
    regular->setFont(font);
    regular->setGeometry(bold->geometry());
    regular->show();
    // Labels draw their caption in WindowText and buttons in ButtonText. The wrong role would
    // count the wrong pixels.
    const QColor text = bold->palette().color(qobject_cast<QLabel*>(bold) ? QPalette::WindowText
                                                                          : QPalette::ButtonText);
    // The cast keeps the fraction: 280 pixels against 200 give 1.4 and pass, 260 against 200 give
    // 1.3 and fail. In integers both would be 1.
    const double ratio = double(Ink(bold, text)) / Ink(regular, text);
    QVERIFY2(ratio >= 1.35,
             qPrintable(QStringLiteral("bold %1 only %2 times the ink of regular at %3x")
                            .arg(control)
                            .arg(ratio)
                            .arg(bold->devicePixelRatioF())));
  }

  void CaptionsClearOfTheirFrame_data() {
    QTest::addColumn<QString>("box");
    for (const char* name : {"GroupBox4", "GroupBox5", "GroupBox6"}) QTest::newRow(name) << name;
  }
  void CaptionsClearOfTheirFrame() {
    QFETCH(QString, box);
    FormFixture f;
    QVERIFY(f.Ready());
    auto* group = f.Get<QGroupBox>(box);
    QStyleOptionGroupBox option;
    // initFrom fills in what all widgets share, such as the rectangle, state and font metrics. The
    // title and the parts to lay out belong to group boxes and must be set by hand before the
    // style is asked for the caption's place.
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect caption = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, group);
    QVERIFY(!caption.isEmpty());
    const QImage image = group->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    // The caption is in logical units and the picture in device pixels. Rounding goes inwards, so
    // pixels only partly in the caption are left out. QRect::right() is the last column inside,
    // hence the + 1 and - 1: columns 8 to 48 at 1.25 become 10 to 60.
    const QRect pixels(QPoint(qCeil(caption.left() * ratio), qCeil(caption.top() * ratio)),
                       QPoint(qFloor((caption.right() + 1) * ratio) - 1,
                              qFloor((caption.bottom() + 1) * ratio) - 1));
    // The frame is looked for by its two colours, shadow and highlight; one pixel of either inside
    // the caption fails the test.
    const QColor lines[] = {group->palette().color(QPalette::Dark),
                            group->palette().color(QPalette::Light)};
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
      for (int x = pixels.left(); x <= pixels.right(); ++x) {
        const QColor colour = image.pixelColor(x, y);
        QVERIFY2(colour != lines[0] && colour != lines[1],
                 qPrintable(QStringLiteral("a frame line crosses the caption of %1 at %2,%3 (%4x)")
                                .arg(box)
                                .arg(x)
                                .arg(y)
                                .arg(ratio)));
      }
    }
  }

  // The bar's bottom line runs under "Web " in the same rows as beside it.
  void MenuBarLineRunsUnderItsItem() {
    FormFixture f;
    QVERIFY(f.Ready());
    QMenuBar* bar = f.form.menuBar();
    const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    const QRgb dark = bar->palette().color(QPalette::Dark).rgb();
    // The rows of the line in a column, among the bottom rows, below the item's text.
    const auto line_rows = [&](int x) {
      QList<int> rows;
      // Only the lowest rows are searched: 2 at a scale of 1, 4 at 1.25 and at 2. This keeps the
      // item's text out of the result.
      for (int y = image.height() - 2 * qCeil(ratio); y < image.height(); ++y) {
        if (image.pixel(x, y) == dark) rows.append(y);
      }
      return rows;
    };
    // A column close to the right edge, away from the item, gives the rows to compare with. It
    // must hold some line, or a bar without any line would match itself everywhere and pass.
    const QList<int> beside = line_rows(image.width() - 2);
    QVERIFY(!beside.isEmpty());
    const QRect item = bar->actionGeometry(bar->actions().constFirst());
    // The item's edges are rounded inwards to whole device pixels, as for the captions.
    for (int x = qCeil(item.left() * ratio); x < qFloor((item.right() + 1) * ratio); ++x) {
      QVERIFY2(
          line_rows(x) == beside,
          qPrintable(QStringLiteral("the line under the item at x %1 is not as beside it (%2x)")
                         .arg(x)
                         .arg(ratio)));
    }
  }
};

QUIMBEL_WINDOW_TEST(ScaledLookTest, Widgets)
#include "scaled_look_test.moc"
