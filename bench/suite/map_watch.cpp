// Watches the display for a window being mapped, so that start-up is timed to the map
// itself rather than to a poller's next look. Prints "ready" once it watches, then the
// wall-clock time (seconds since the epoch, as bash's EPOCHREALTIME) of the first window
// mapped on the root, and exits; exits 1 without a display.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) return 1;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Checked, so that the server has the mask before "ready" is said.
  if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
          xcb_request_check(connection, xcb_change_window_attributes_checked(
                                            connection, root, XCB_CW_EVENT_MASK, &mask)),
          &std::free);
      error != nullptr) {
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
    const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
    std::free(event);
    if (mapped) {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      std::printf("%.6f\n", std::chrono::duration<double>(now).count());
      return 0;
    }
  }
  return 1;
}
