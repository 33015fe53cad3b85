#include "ui/look/program_icon.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>

// The resources live in a static library: their registration must be pulled in by name,
// from outside any namespace.
static void InitIconResources() { Q_INIT_RESOURCE(quimbel); }

namespace quimbel {

QIcon ProgramIcon() {
  InitIconResources();
  // Only the named format, and a look at the plugin folder: left to guess a format, or
  // asked for the formats it knows, Qt loads every image plugin, which costs start-up
  // time and memory.
  QImageReader png(QStringLiteral(":/icons/quimbel-32.png"), "PNG");
  png.setAutoDetectImageFormat(false);
  QIcon icon(QPixmap::fromImage(png.read()));
  const QDir engines(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                     QStringLiteral("/iconengines"));
  if (!engines.entryList({QStringLiteral("*svg*")}, QDir::Files).isEmpty()) {
    icon.addFile(QStringLiteral(":/icons/quimbel.svg"));
  }
  return icon;
}

}  // namespace quimbel
