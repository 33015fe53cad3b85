#include "ui/look/classic_style.h"

#include <qdrawutil.h>

#include <QMainWindow>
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

void ClassicStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawControl(element, option, painter, widget);
  // The Windows style underlines a window's menu bar where it has no item; on a scaled
  // desktop an item's rectangle reaches into the line's pixels and leaves a gap or a
  // step. Each item draws the line too, in the same place.
  if (element == CE_MenuBarItem && widget &&
      qobject_cast<const QMainWindow*>(widget->parentWidget())) {
    painter->save();
    painter->setPen(option->palette.dark().color());
    const QRect bar = widget->rect();
    painter->drawLine(bar.bottomLeft(), bar.bottomRight());
    painter->restore();
  }
}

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

void ClassicStyle::drawItemText(QPainter* painter, const QRect& rect, int flags,
                                const QPalette& palette, bool enabled, const QString& text,
                                QPalette::ColorRole role) const {
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  if (!painter->font().bold() || ratio <= 1) {
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    return;
  }
  // On a scaled desktop the bold face is drawn from its outline, lighter than its
  // hand-made small sizes are at 100 %. Bold is drawn as the classic desktop drew it
  // where it had no bold face: the regular face struck over again one screen pixel to
  // the right for every whole step of scale, each letter as much wider, so that it
  // keeps its weight and its letters stay apart.
  const int strikes = static_cast<int>(ratio);
  painter->save();
  QFont regular = painter->font();
  regular.setBold(false);
  regular.setLetterSpacing(QFont::AbsoluteSpacing, strikes / ratio);
  painter->setFont(regular);
  for (int pixel = 0; pixel <= strikes; ++pixel) {
    painter->save();
    painter->translate(pixel / ratio, 0);
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    painter->restore();
  }
  painter->restore();
}

}  // namespace quimbel
