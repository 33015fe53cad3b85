/*
 * Writes WM_CLASS to the X server directly, over the connection Qt itself holds. Both public
 * functions take the same path: find the connection, ask the server whether the window already has
 * a class, and store one only if it has none. Off X11 the connection is null, which ends the call
 * before any request is made.
 */
#include "ui/x11/window_class.h"

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <optional>

namespace quimbel {

namespace {

xcb_connection_t* X11Connection() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The window's WM_CLASS as stored, both names with their terminating NULs; nothing
// when it has none.
std::optional<QByteArray> StoredClass(xcb_connection_t* connection, QWidget& window) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), XCB_ATOM_WM_CLASS,
                       XCB_ATOM_STRING, 0, 256),
      nullptr);
  if (!reply) return std::nullopt;
  std::optional<QByteArray> stored;
  // An unset property answers with type None, so the type, not the length, tells no class from one
  // whose names are both empty.
  if (reply->type == XCB_ATOM_STRING) {
    stored = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                        xcb_get_property_value_length(reply));
  }
  std::free(reply);
  return stored;
}

void Store(xcb_connection_t* connection, QWidget& window, const QByteArray& value) {
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, static_cast<uint32_t>(value.size()),
                      value.constData());
  // Requests wait in xcb's buffer until it is flushed.
  xcb_flush(connection);
}

}  // namespace

void GiveWindowClass(QWidget& window, const QByteArray& instance, const QByteArray& window_class) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || StoredClass(connection, window)) return;
  // Names "a" and "B" are stored as four bytes: a, NUL, B, NUL. Two empty names still leave the
  // two NULs.
  Store(connection, window, instance + '\0' + window_class + '\0');
}

void ShareWindowClass(QWidget& window, QWidget& owner) {
  xcb_connection_t* connection = X11Connection();
  if (!connection || StoredClass(connection, window)) return;
  if (const std::optional<QByteArray> owners = StoredClass(connection, owner)) {
    Store(connection, window, *owners);
  }
}

}  // namespace quimbel
