#include "ui/x11/frame_extents.h"

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "ui/x11/x_properties.h"

namespace quimbel {

namespace {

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
    if (sides.size() == 4) {  // left, right, top, bottom, in the screen's pixels
      const qreal ratio = window.devicePixelRatioF();
      const auto side = [&](std::size_t i) { return qRound(sides[i] / ratio); };
      return {side(0), side(2), side(1), side(3)};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < deadline);
  return {};
}

}  // namespace quimbel
