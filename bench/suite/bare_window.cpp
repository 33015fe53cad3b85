// A bare Qt 6 window of the main window's size: what any Qt Widgets program costs,
// measured beside the real program.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare Qt window"));
  window.resize(451, 388);
  window.show();
  return QApplication::exec();
}
