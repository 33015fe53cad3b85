// Reading the X server's window properties, for what Qt does not tell of the window
// manager.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace quimbel {

// The atom of `name`, made if need be.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name);

// The 32-bit values of a window's property, empty when it is not set.
std::vector<uint32_t> Property(xcb_connection_t* connection, xcb_window_t window,
                               xcb_atom_t property, xcb_atom_t type);

}  // namespace quimbel
