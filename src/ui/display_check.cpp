#include "display_check.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quimbel {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct HeldMessage {
  QtMsgType type;
  QByteArray file, function, category;
  int line;
  QString text;
};

// Qt's message handler is a plain function: what it needs lives here, and only while a
// DisplayCheck does.
QtMessageHandler previous_handler = nullptr;
std::vector<HeldMessage>* held_messages = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt's long advice about reinstalling plugins does not fit a missing display.
    std::fprintf(stderr, "quimbel: %s\n", NoDisplayMessage().c_str());
    std::_Exit(1);
  }
  held_messages->push_back(
      {type, context.file, context.function, context.category, context.line, text});
}

}  // namespace

std::optional<std::string> WindowSystemChoice() {
  if (!Env("QT_QPA_PLATFORM").empty()) return std::nullopt;
  return "xcb;wayland";
}

std::string NoDisplayMessage() {
  const std::string chosen = Env("QT_QPA_PLATFORM");
  const bool x_tried = chosen.empty() || chosen.starts_with("xcb");
  const bool wayland_chosen = chosen.starts_with("wayland");
  if (!x_tried && !wayland_chosen) {
    return "cannot start on the window system \"" + chosen + "\" set in QT_QPA_PLATFORM";
  }
  std::string reasons;
  const auto add = [&reasons](const std::string& reason) {
    reasons += (reasons.empty() ? "" : "; ") + reason;
  };
  if (x_tried) {
    const std::string x = Env("DISPLAY");
    add(x.empty() ? "DISPLAY is not set" : "the display \"" + x + "\" does not answer");
  }
  const std::string wayland = Env("WAYLAND_DISPLAY");
  if (wayland_chosen || !wayland.empty() || Env("XDG_SESSION_TYPE") == "wayland") {
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    if (!QDir(plugins + QStringLiteral("/platforms")).entryList({"*wayland*"}).isEmpty()) {
      add("the Wayland display \"" + (wayland.empty() ? "wayland-0" : wayland) +
          "\" does not answer");
    } else {
      add("Qt's Wayland plugin (qt6-wayland) is not installed");
    }
  }
  return "no display to open: " + reasons;
}

DisplayCheck::DisplayCheck() {
  held_messages = new std::vector<HeldMessage>;
  previous_handler = qInstallMessageHandler(HoldMessage);
}

DisplayCheck::~DisplayCheck() {
  qInstallMessageHandler(previous_handler);
  // When X could not be reached and Wayland took over, Qt's notes on the failed X
  // connection tell of nothing wrong.
  const bool fell_back = QGuiApplication::platformName() != QStringLiteral("xcb");
  for (const HeldMessage& m : *held_messages) {
    if (fell_back && (m.category == "qt.qpa.xcb" || m.category == "qt.qpa.plugin")) continue;
    const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                     m.category.constData());
    previous_handler(m.type, context, m.text);
  }
  delete held_messages;
  held_messages = nullptr;
}

}  // namespace quimbel
