#include "ui/application_title.h"

#include <QFileInfo>

namespace quimbel {

QString ApplicationTitle(const QString& program_path) {
  QString name = program_path.mid(program_path.lastIndexOf(u'/') + 1);
  name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
  return name.left(1) + name.mid(1).toLower();
}

QString RunningProgramPath() {
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

}  // namespace quimbel
