#include "ui/look/window_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QtMath>

namespace quimbel {

namespace {

QFont Face(int pixels, bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// How many pixels a few heavy-stemmed glyphs blacken on the screen, whose pixels may
// be smaller than the window's (a desktop scaled to 125 %, 200 %...).
int Ink(const QFont& font) {
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QImage image(qCeil(font.pixelSize() * 8 * ratio), qCeil(font.pixelSize() * 2 * ratio),
               QImage::Format_Grayscale8);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 0, font.pixelSize() * 8, font.pixelSize() * 2), Qt::AlignCenter,
                   QStringLiteral("01KH"));
  painter.end();
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) ink += line[x] < 128;
  }
  return ink;
}

}  // namespace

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
  QGuiApplication::setFont(WindowFont(kWindowFontPixels));
}

QFont WindowFont(int pixels, bool bold) {
  QFont font = Face(pixels, bold);
  if (!bold || Ink(font) > Ink(Face(pixels, false))) return font;
  // Asking for the regular face at bold weight makes the font engine embolden it.
  font.setStyleName(QStringLiteral("Regular"));
  return font;
}

}  // namespace quimbel
