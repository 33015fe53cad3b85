#include "ui/desktop_placement.h"

#include <algorithm>

namespace quimbel {

QPoint CentredFrameOrigin(const QRect& desktop, const QSize& client, const QMargins& frame) {
  const QSize whole = client.grownBy(frame);
  return {desktop.x() + std::max(0, (desktop.width() - whole.width()) / 2),
          desktop.y() + std::max(0, (desktop.height() - whole.height()) / 2)};
}

}  // namespace quimbel
