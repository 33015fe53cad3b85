// A bare Qt 6 window of the main window's size: what any Qt Widgets program costs,
// measured beside the real program. With --label it shows one line of text, so that
// what any window with text costs (a font found and loaded) is measured too.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
  const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare Qt window"));
  window.resize(451, 388);
  if (label) new QLabel(QStringLiteral("Posición"), &window);
  window.show();
  return QApplication::exec();
}
