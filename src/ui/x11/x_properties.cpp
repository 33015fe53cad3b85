/*
 * Wraps xcb's request and reply pairs as blocking calls, and turns a failed reply into the None
 * atom or an empty list.
 */
#include "ui/x11/x_properties.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace quimbel {

namespace {

// xcb allocates replies with malloc, so they must go through free, not delete.
template <class Reply>
using ReplyHandle = std::unique_ptr<Reply, decltype(&std::free)>;

}  // namespace

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const ReplyHandle<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::vector<uint32_t> Property(xcb_connection_t* connection, xcb_window_t window,
                               xcb_atom_t property, xcb_atom_t type) {
  const ReplyHandle<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr),
      &std::free);
  // An unset property answers with format 0 and ends here too.
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 12 bytes give three values.
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

}  // namespace quimbel
