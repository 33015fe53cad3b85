#pragma once

#include <QMargins>

class QWidget;

namespace quimbel {

// The frame the window manager will put around a top-level window that is not shown
// yet, so that it can be placed frame and all before it appears. Asks the manager to
// tell in advance (EWMH's _NET_REQUEST_FRAME_EXTENTS); no margins off X11, without a
// window manager, or when the manager does not answer at once. The manager counts in
// the screen's pixels; the margins are in the window's own, as Qt places it on a
// scaled desktop.
QMargins ExpectedFrameMargins(QWidget& window);

}  // namespace quimbel
