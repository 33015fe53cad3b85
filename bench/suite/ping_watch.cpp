// Pings a window every 5 ms as a window manager does (_NET_WM_PING), which the window
// answers only from its event loop, and prints one line per ping once stopped: when it
// was sent (wall clock, seconds since the epoch, as bash's EPOCHREALTIME) and how long
// the answer took in ms, or how long it had waited when still unanswered. The longest
// answer is the window's longest spell without a look at its events. Runs until SIGTERM
// or SIGINT. Usage: ping_watch WINDOW_ID
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile std::sig_atomic_t stop = 0;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

struct Ping {
  std::chrono::system_clock::time_point sent;
  std::chrono::steady_clock::time_point sent_steady;
  double answer_ms = -1;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) return 2;
  const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  std::signal(SIGTERM, [](int) { stop = 1; });
  std::signal(SIGINT, [](int) { stop = 1; });
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) return 1;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;  // answers are sent to the root
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
  const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");

  std::vector<Ping> pings;
  auto next = std::chrono::steady_clock::now();
  while (!stop) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= next) {
      xcb_client_message_event_t message{};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = window;
      message.type = protocols;
      message.data.data32[0] = ping;
      message.data.data32[1] = static_cast<uint32_t>(pings.size());
      message.data.data32[2] = window;
      xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&message));
      xcb_flush(connection);
      pings.push_back({std::chrono::system_clock::now(), now});
      next += std::chrono::milliseconds(5);
    }
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&fd, 1, 1);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && answer->type == protocols &&
          answer->data.data32[0] == ping && answer->data.data32[1] < pings.size()) {
        Ping& sent = pings[answer->data.data32[1]];
        sent.answer_ms = std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - sent.sent_steady)
                             .count();
      }
      std::free(event);
    }
    if (xcb_connection_has_error(connection) != 0) break;
  }
  const auto end = std::chrono::steady_clock::now();
  for (const Ping& sent : pings) {
    const double waited =
        sent.answer_ms >= 0
            ? sent.answer_ms
            : std::chrono::duration<double, std::milli>(end - sent.sent_steady).count();
    std::printf("%.6f %.2f\n", std::chrono::duration<double>(sent.sent.time_since_epoch()).count(),
                waited);
  }
  xcb_disconnect(connection);
  return 0;
}
