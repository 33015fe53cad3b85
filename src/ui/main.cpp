// Quimbel: plays sequences of DTMF keys typed or clicked into its one window.
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <thread>
#include <vector>

#include "process/standard_streams.h"
#include "sounds/deferred_clip_player.h"
#include "sounds/pulse_clip_player.h"
#include "ui/Unit1.h"
#include "ui/application_title.h"
#include "ui/look/font_configuration.h"
#include "ui/look/program_icon.h"
#include "ui/look/window_fonts.h"
#include "ui/qt_translations.h"
#include "ui/x11/display_check.h"
#include "ui/x11/window_class.h"
#include "ui/x11/window_manager_focus.h"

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

int main(int, char* argv[]) {
  quimbel::HoldClosedStandardStreams();
  const QString title = quimbel::ApplicationTitle(quimbel::RunningProgramPath());
  // The program reads no command line: Qt gets the program's name and nothing the user
  // typed, so its own options (-reverse, -style, -qwindowgeometry, -display...) change
  // nothing. Qt names an application that has no name after that first argument: with an
  // empty title it gets an empty one, so the empty title stays empty.
  char no_name[] = "";
  std::vector<char*> qt_args{title.isEmpty() ? no_name : argv[0]};
  const std::optional<std::string> window_systems = quimbel::WindowSystemChoice();
  char platform_option[] = "-platform";
  std::string platforms = window_systems.value_or("");
  if (window_systems) qt_args.insert(qt_args.end(), {platform_option, platforms.data()});
  int qt_argc = static_cast<int>(qt_args.size());
  qt_args.push_back(nullptr);

  NeverLaunchASessionBus();
  // The font configuration takes a few milliseconds to read; the second core reads it
  // while the first connects to the window system.
  std::jthread font_configuration(quimbel::ReadFontConfiguration);
  std::optional<quimbel::DisplayCheck> display_check(std::in_place);
  QApplication app(qt_argc, qt_args.data());
  display_check.reset();
  QApplication::setApplicationName(title);
  QApplication::setDesktopFileName(QStringLiteral("org.quimbel.Quimbel"));
  QApplication::setWindowIcon(quimbel::ProgramIcon());
  quimbel::LoadQtTranslations(app, QLocale::system());
  font_configuration.join();
  quimbel::LoadWindowFonts();

  quimbel::DeferredClipPlayer sound([] { return std::make_unique<quimbel::PulseClipPlayer>(); });
  quimbel::TForm1 Form1(sound);
  // Named, as X names a program, after the file run (its instance) and its title (its
  // class), when Qt has not named it.
  quimbel::GiveWindowClass(Form1, QFileInfo(QFile::decodeName(argv[0])).fileName().toLocal8Bit(),
                           title.toLocal8Bit());
  Form1.show();
  quimbel::TakeFocusWithoutWindowManager(Form1);
  // Connecting to the sound server waits until the window is up; it takes far less
  // time than a user needs to click the first key.
  QTimer::singleShot(0, &Form1, [&sound] { sound.Open(); });
  QApplication::exec();
  return 0;
}
