#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace quimbel {

// Where the outer top-left corner of a window goes so that the whole window, the
// frame around its client area included, is centred on the desktop, never off its top
// or left edge.
QPoint CentredFrameOrigin(const QRect& desktop, const QSize& client, const QMargins& frame);

}  // namespace quimbel
