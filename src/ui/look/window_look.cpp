/*
 * Dresses a window whose widgets already exist: one shared style for them, then the window font,
 * then the fonts and colours of single controls, found by object name. One button's colour must
 * first pass a contrast test against its face.
 */
#include "ui/look/window_look.h"

#include <QMap>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "ui/look/classic_style.h"
#include "ui/look/window_fonts.h"

namespace quimbel {

namespace {

// `widget` is the object name the control is looked up by: a control renamed in the window must be
// renamed here too.
struct OwnFont {
  const char* widget;
  int pixels;
  bool bold;
};

// The controls whose font is not the window font.
constexpr OwnFont kOwnFonts[] = {
    {"Edit1", 12, true},    {"Button0", 12, true},  {"Button1", 12, true},  {"Button2", 12, true},
    {"Button3", 12, true},  {"Button4", 12, true},  {"Button5", 12, true},  {"Button6", 12, true},
    {"Button7", 12, true},  {"Button8", 12, true},  {"Button9", 12, true},  {"Button10", 13, true},
    {"Button12", 13, true}, {"Button13", 12, true}, {"Button14", 12, true}, {"Button15", 12, true},
    {"Button16", 12, true}, {"Button17", 11, true}, {"Button18", 11, true}, {"Label1", 12, true},
    {"Label2", 12, false},  {"Label3", 12, true},
};

const QColor kMaroon(128, 0, 0);

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& colour) {
  const auto channel = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // The lighter colour goes on top whichever argument it is, so the ratio runs from 1 for equal
  // colours to 1.05 / 0.05 = 21 for black on white.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void SetColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget.palette();
  // With no colour group named, this sets the active, inactive and disabled states alike.
  palette.setColor(role, colour);
  widget.setPalette(palette);
}

}  // namespace

// Maroon (128, 0, 0) on a face of (192, 192, 192) reaches about 6.0 and is kept; on (64, 64, 64)
// it reaches about 1.06 and gives way to `button_text`.
QColor ButtonCaptionColour(const QColor& own, const QColor& face, const QColor& button_text) {
  // 3:1 is the least contrast large or bold text needs to be read.
  return Contrast(own, face) >= 3.0 ? own : button_text;
}

void ApplyWindowLook(QWidget& window) {
  // Parented to the window, after its widgets: it outlives every widget that uses it.
  auto* style = new ClassicStyle;
  style->setParent(&window);
  const QList<QWidget*> widgets = window.findChildren<QWidget*>();
  for (QWidget* widget : widgets) widget->setStyle(style);

  window.setFont(WindowFont(kWindowFontPixels));
  // WindowFont() draws text to measure a bold face, so each pair of size and weight is built once:
  // the table's 22 controls share four fonts.
  QMap<std::pair<int, bool>, QFont> fonts;
  for (const OwnFont& own : kOwnFonts) {
    const std::pair key(own.pixels, own.bold);
    if (!fonts.contains(key)) fonts.insert(key, WindowFont(own.pixels, own.bold));
    window.findChild<QWidget*>(QLatin1String(own.widget))->setFont(fonts.value(key));
  }

  auto* edit = window.findChild<QWidget*>(QStringLiteral("Edit1"));
  SetColour(*edit, QPalette::Text, Qt::yellow);
  SetColour(*edit, QPalette::Base, window.palette().color(QPalette::Link));
  for (const char* name : {"Label1", "Label3"}) {
    SetColour(*window.findChild<QWidget*>(QLatin1String(name)), QPalette::WindowText, Qt::red);
  }
  auto* seven = window.findChild<QWidget*>(QStringLiteral("Button7"));
  SetColour(*seven, QPalette::ButtonText,
            ButtonCaptionColour(kMaroon, seven->palette().color(QPalette::Button),
                                seven->palette().color(QPalette::ButtonText)));
}

}  // namespace quimbel
