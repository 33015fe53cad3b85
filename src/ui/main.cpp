// Quimbel: plays sequences of DTMF keys typed or clicked into its one window.
#include <QApplication>
#include <cstdio>

#include "display_check.h"
#include "sounds/pulse_clip_player.h"
#include "ui/Unit1.h"
#include "ui/application_title.h"
#include "ui/program_icon.h"
#include "ui/window_fonts.h"

int main(int argc, char* argv[]) {
  if (const auto problem = quimbel::DisplayProblem(argc, argv)) {
    std::fprintf(stderr, "quimbel: %s\n", problem->c_str());
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(quimbel::ApplicationTitle(QApplication::applicationFilePath()));
  QApplication::setDesktopFileName(QStringLiteral("org.quimbel.Quimbel"));
  QApplication::setWindowIcon(quimbel::ProgramIcon());
  quimbel::LoadWindowFonts();

  quimbel::PulseClipPlayer sound;
  quimbel::TForm1 Form1(sound);
  Form1.show();
  QApplication::exec();
  return 0;
}
