#include "ui/x11/window_manager_focus.h"

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <vector>

#include "ui/x11/x_properties.h"

namespace quimbel {

namespace {

// EWMH: a running manager names a window of its own on the root, and that window
// names itself; a manager that has gone leaves the root's word behind.
bool WindowManagerRuns(xcb_connection_t* connection) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  const std::vector<uint32_t> named = Property(connection, root, check, XCB_ATOM_WINDOW);
  return !named.empty() && Property(connection, named[0], check, XCB_ATOM_WINDOW) == named;
}

}  // namespace

void TakeFocusWithoutWindowManager(QWidget& window) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection() || WindowManagerRuns(x11->connection())) return;
  window.activateWindow();  // Qt waits until the window is mapped
}

}  // namespace quimbel
