#include "ui/classic_style.h"

#include <qdrawutil.h>

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace quimbel {

namespace {

constexpr int kCaptionLeft = 8;

// The height of a line of the box's text: the caption line at the box's top.
int CaptionLineHeight(const QStyleOptionGroupBox& box) { return box.fontMetrics.height(); }

QRect FrameRect(const QStyleOptionGroupBox& box) {
  return box.rect.adjusted(0, CaptionLineHeight(box) / 2 - 1, 0, 0);
}

QRect CaptionRect(const QStyleOptionGroupBox& box) {
  if (box.text.isEmpty()) return {};
  return {box.rect.left() + kCaptionLeft, box.rect.top(),
          box.fontMetrics.horizontalAdvance(box.text), CaptionLineHeight(box)};
}

}  // namespace

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

void ClassicStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || !box) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // Etched: a shadow line with a highlight line one pixel below and to the right.
  const QRect frame = FrameRect(*box);
  qDrawShadeRect(painter, frame, box->palette, true, 1, 0);
  const QRect caption = CaptionRect(*box);
  if (caption.isEmpty()) return;
  // The caption is drawn over the frame line on the box's own colour.
  painter->fillRect(caption, box->palette.brush(QPalette::Window));
  painter->setPen(box->palette.color(QPalette::WindowText));
  painter->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, box->text);
}

QRect ClassicStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                   SubControl sub, const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || !box) {
    return QProxyStyle::subControlRect(control, option, sub, widget);
  }
  switch (sub) {
    case SC_GroupBoxFrame:
      return FrameRect(*box);
    case SC_GroupBoxLabel:
      return CaptionRect(*box);
    case SC_GroupBoxContents:
      return FrameRect(*box).adjusted(2, 2, -2, -2);
    default:
      return QProxyStyle::subControlRect(control, option, sub, widget);
  }
}

QRect ClassicStyle::subElementRect(SubElement element, const QStyleOption* option,
                                   const QWidget* widget) const {
  if (element == SE_CheckBoxClickRect || element == SE_RadioButtonClickRect) return option->rect;
  return QProxyStyle::subElementRect(element, option, widget);
}

}  // namespace quimbel
