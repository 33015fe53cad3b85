/*
 * Asks an X11 window manager how large a frame it would put round a window, and returns the answer
 * as margins. The root window's _NET_SUPPORTED list is read first, so that the request goes only
 * to a manager that lists it. The window's _NET_FRAME_EXTENTS property is then polled until four
 * values show up or 200 ms have passed. Without an X11 connection, without support or after the
 * timeout the margins are zero, just as for a window with no frame.
 */
#include "ui/frame_extents.h"

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace quimbel {

namespace {

// xcb hands out replies allocated with malloc, which the caller must release with free rather than
// delete.
template <class Reply>
using ReplyHandle = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const ReplyHandle<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property, empty when it is not set.
std::vector<uint32_t> Property(xcb_connection_t* connection, xcb_window_t window,
                               xcb_atom_t property, xcb_atom_t type) {
  // The length 1024 counts 32-bit units, so at most 4096 bytes of the property are read and a
  // longer list is cut there.
  const ReplyHandle<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr),
      &std::free);
  // With items of 8 or 16 bits the cast below would misread the data, so another format counts as
  // not set.
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The length comes in bytes: 16 bytes make 4 values.
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

bool ManagerAnswersFrameRequests(xcb_connection_t* connection, xcb_window_t root,
                                 xcb_atom_t request) {
  const std::vector<uint32_t> supported =
      Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  return std::find(supported.begin(), supported.end(), request) != supported.end();
}

}  // namespace

QMargins ExpectedFrameMargins(QWidget& window) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return {};
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  if (!ManagerAnswersFrameRequests(connection, root, request)) return {};

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);

  // The manager sets the property on the window within a few milliseconds; a manager
  // that is gone or busy leaves the window placed as if it had no frame.
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  do {
    const std::vector<uint32_t> sides = Property(connection, id, extents, XCB_ATOM_CARDINAL);
    if (sides.size() == 4) {  // left, right, top, bottom
      // QMargins takes left, top, right, bottom, hence the swapped middle pair: sides 4, 5, 24, 6
      // become left 4, top 24, right 5, bottom 6.
      return {static_cast<int>(sides[0]), static_cast<int>(sides[2]), static_cast<int>(sides[1]),
              static_cast<int>(sides[3])};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < deadline);
  return {};
}

}  // namespace quimbel
