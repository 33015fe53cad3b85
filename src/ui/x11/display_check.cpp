#include "ui/x11/display_check.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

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
// Libraries that Qt loads to reach a window system write to the standard error by
// themselves (Wayland's: "error: XDG_RUNTIME_DIR is invalid or not set..."): what they
// write goes to a file in memory meanwhile, and the real standard error waits here.
int real_stderr = -1;
int held_stderr = -1;

void HoldStandardError() {
  std::fflush(stderr);
  held_stderr = memfd_create("quimbel-stderr", MFD_CLOEXEC);
  if (held_stderr < 0) return;
  real_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (real_stderr < 0 || dup2(held_stderr, STDERR_FILENO) < 0) {
    close(held_stderr);
    held_stderr = -1;
  }
}

// Gives the standard error back, with what was written meanwhile unless it is dropped.
void ReleaseStandardError(bool pass_on) {
  if (held_stderr < 0) return;
  std::fflush(stderr);
  dup2(real_stderr, STDERR_FILENO);
  close(real_stderr);
  if (pass_on) {
    char buffer[4096];
    ssize_t n;
    lseek(held_stderr, 0, SEEK_SET);
    while ((n = read(held_stderr, buffer, sizeof buffer)) > 0) {
      if (write(STDERR_FILENO, buffer, static_cast<size_t>(n)) != n) break;
    }
  }
  close(held_stderr);
  held_stderr = real_stderr = -1;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt's long advice about reinstalling plugins does not fit a missing display, and
    // the libraries' own complaints say less than this line.
    ReleaseStandardError(false);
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
    if (QDir(plugins + QStringLiteral("/platforms")).entryList({"*wayland*"}).isEmpty()) {
      add("Qt's Wayland plugin (qt6-wayland) is not installed");
    } else if (!wayland.starts_with('/') && !Env("XDG_RUNTIME_DIR").starts_with('/')) {
      // Where the Wayland display's socket would be.
      add("XDG_RUNTIME_DIR, where the Wayland display would be, is not set");
    } else {
      add("the Wayland display \"" + (wayland.empty() ? "wayland-0" : wayland) +
          "\" does not answer");
    }
  }
  return "no display to open: " + reasons;
}

DisplayCheck::DisplayCheck() {
  held_messages = new std::vector<HeldMessage>;
  previous_handler = qInstallMessageHandler(HoldMessage);
  HoldStandardError();
}

DisplayCheck::~DisplayCheck() {
  ReleaseStandardError(true);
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
