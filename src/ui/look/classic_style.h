// The classic, unthemed look the window is laid out for: Qt's "Windows" style, with
// group boxes framed the classic way (an etched frame whose top line runs through the
// middle of the caption line, the caption at the top left on that line), so that
// controls placed by their offset from the box's top edge sit where they belong; check
// boxes and radio buttons that answer a click anywhere in their rectangle, not only on
// their box and caption; and a window's menu bar underlined from end to end.
#pragma once

#include <QProxyStyle>

namespace quimbel {

class ClassicStyle : public QProxyStyle {
  Q_OBJECT

 public:
  ClassicStyle();

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget = nullptr) const override;
  QRect subElementRect(SubElement element, const QStyleOption* option,
                       const QWidget* widget = nullptr) const override;
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                    bool enabled, const QString& text,
                    QPalette::ColorRole role = QPalette::NoRole) const override;
};

}  // namespace quimbel
