#include "ui/window_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace quimbel {

void LoadWindowFonts() {
  bool loaded = false;
  for (const char* file :
       {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
    loaded = QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0 || loaded;
  }
  if (!loaded) {
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), QStringList()
                                                             << QStringLiteral("Verdana")
                                                             << QStringLiteral("DejaVu Sans"));
  }
}

}  // namespace quimbel
