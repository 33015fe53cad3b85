#include "ui/program_icon.h"

// The resources live in a static library: their registration must be pulled in by name,
// from outside any namespace.
static void InitIconResources() { Q_INIT_RESOURCE(quimbel); }

namespace quimbel {

QIcon ProgramIcon() {
  InitIconResources();
  QIcon icon(QStringLiteral(":/icons/quimbel-32.png"));
  icon.addFile(QStringLiteral(":/icons/quimbel.svg"));
  return icon;
}

}  // namespace quimbel
