// Speaks to one top-level window the way a window manager would, for tests that run
// without one: asks it to close, as its close box does, or pings it and waits for the
// answer, as a desktop does before it calls a window "not responding".
//
// Usage: quimbel-e2e-window close WINDOW
//        quimbel-e2e-window ping WINDOW TIMEOUT_MS
// Exit code 0 on success, 1 when the ping got no answer in time, 2 on usage errors.

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace quimbel {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

void SendProtocol(Display* display, Window window, const char* protocol) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, protocol, False));
  event.xclient.data.l[1] = CurrentTime;
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// The client answers a ping by sending the message back to the root window, to those
// who listen there for structure changes (or redirect them, as a window manager does).
bool IsPingAnswer(const XEvent& event, Display* display, Window window) {
  return event.type == ClientMessage &&
         event.xclient.data.l[0] ==
             static_cast<long>(XInternAtom(display, "_NET_WM_PING", False)) &&
         event.xclient.data.l[2] == static_cast<long>(window);
}

int Ping(Display* display, Window window, std::chrono::milliseconds timeout) {
  XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask);
  SendProtocol(display, window, "_NET_WM_PING");
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (IsPingAnswer(event, display, window)) return 0;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return 1;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
}

int Usage() {
  std::fputs("usage: quimbel-e2e-window close WINDOW | ping WINDOW TIMEOUT_MS\n", stderr);
  return 2;
}

}  // namespace
}  // namespace quimbel

int main(int argc, char** argv) {
  using namespace quimbel;
  if (argc < 3) return Usage();
  const std::string_view command = argv[1];
  const Window window = std::strtoul(argv[2], nullptr, 0);
  DisplayHandle display(XOpenDisplay(nullptr));
  if (!display) {
    std::fputs("quimbel-e2e-window: cannot open the display\n", stderr);
    return 2;
  }
  if (command == "close" && argc == 3) {
    SendProtocol(display.get(), window, "WM_DELETE_WINDOW");
    return 0;
  }
  if (command == "ping" && argc == 4) {
    return Ping(display.get(), window, std::chrono::milliseconds(std::atoi(argv[3])));
  }
  return Usage();
}
