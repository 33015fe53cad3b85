#include "display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace quimbel {

namespace {

// The value of a Qt option given as "-name value" or "--name value", or nullptr.
const char* OptionValue(int argc, char** argv, std::string_view name) {
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--")) arg.remove_prefix(1);
    if (arg.size() == name.size() + 1 && arg[0] == '-' && arg.substr(1) == name) {
      return argv[i + 1];
    }
  }
  return nullptr;
}

// Qt picks xcb alone when nothing names another window system and no Wayland session
// is announced; with a list of choices it falls back by itself.
bool UsesXcbOnly(int argc, char** argv) {
  const char* platform = OptionValue(argc, argv, "platform");
  if (!platform) platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform)
    return std::string_view(platform).starts_with("xcb") &&
           std::string_view(platform).find(';') == std::string_view::npos;
  const char* session = std::getenv("XDG_SESSION_TYPE");
  return !std::getenv("WAYLAND_DISPLAY") && !(session && std::string_view(session) == "wayland");
}

}  // namespace

std::optional<std::string> DisplayProblem(int argc, char** argv) {
  if (!UsesXcbOnly(argc, argv)) return std::nullopt;
  const char* display = OptionValue(argc, argv, "display");
  if (!display) display = std::getenv("DISPLAY");
  if (!display || !*display) return "no display to open: DISPLAY is not set";
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (failed) return "cannot open the display \"" + std::string(display) + "\"";
  return std::nullopt;
}

}  // namespace quimbel
