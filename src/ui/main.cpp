// Quimbel: plays sequences of DTMF keys typed or clicked into its one window.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>

#include "display_check.h"
#include "sounds/pulse_clip_player.h"
#include "ui/Unit1.h"
#include "ui/application_title.h"
#include "ui/program_icon.h"
#include "ui/window_fonts.h"

namespace {

// With no session bus at all, libdbus would launch one (and write its files) for Qt's
// accessibility bridge. A desktop session has a bus, by address or at the usual socket.
void NeverLaunchASessionBus() {
  if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) return;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"))) return;
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (const auto problem = quimbel::DisplayProblem(argc, argv)) {
    std::fprintf(stderr, "quimbel: %s\n", problem->c_str());
    return 1;
  }
  NeverLaunchASessionBus();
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
