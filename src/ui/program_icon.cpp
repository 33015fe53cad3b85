#include "ui/program_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

// The resources live in a static library: their registration must be pulled in by name,
// from outside any namespace.
static void InitIconResources() { Q_INIT_RESOURCE(quimbel); }

namespace quimbel {

QIcon ProgramIcon() {
  InitIconResources();
  // Named formats: reading by file name alone makes Qt load every image plugin to probe
  // the file, which costs start-up time and memory.
  QIcon icon(QPixmap::fromImage(QImage(QStringLiteral(":/icons/quimbel-32.png"), "PNG")));
  if (QImageReader::supportedImageFormats().contains("svg")) {
    icon.addFile(QStringLiteral(":/icons/quimbel.svg"));
  }
  return icon;
}

}  // namespace quimbel
