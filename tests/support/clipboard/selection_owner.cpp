// Owns the clipboard and the primary selection and answers as the paste tests ask, from
// a well-behaved slow owner to a hostile one. Prints "ready" once it owns both, then
// answers until killed.
// Usage: selection_owner MODE [ARGUMENT]
//   slow MS TEXT   TEXT as UTF-8, MS milliseconds after each request
//   latin1 TEXT    TEXT as Latin-1, typed STRING
//   integer        two 32-bit INTEGERs
//   never          no answer at all
//   flood          a text in pieces of 1 MiB that never ends
//   trickle        a text in pieces of one byte, 2 s apart
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

xcb_connection_t* connection;

xcb_atom_t Atom(const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                            nullptr),
      &std::free);
  return reply->atom;
}

void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = property;
  notify.time = request.time;
  xcb_send_event(connection, 0, request.requestor, 0, reinterpret_cast<const char*>(&notify));
  xcb_flush(connection);
}

void Put(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint8_t format,
         const void* data, uint32_t count) {
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, format, count,
                      data);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) return 2;
  const std::string mode = argv[1];
  connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return 1;
  // Pieces of 1 MiB need the server's big requests, which this asks for.
  xcb_get_maximum_request_length(connection);
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
  const xcb_atom_t incr = Atom("INCR");
  const xcb_atom_t utf8 = Atom("UTF8_STRING");
  for (const xcb_atom_t selection : {Atom("CLIPBOARD"), xcb_atom_t{XCB_ATOM_PRIMARY}}) {
    xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
  }
  xcb_flush(connection);
  std::puts("ready");
  std::fflush(stdout);

  // The requests answered in pieces: the requestor's window, its property and request.
  std::map<xcb_window_t, xcb_selection_request_event_t> incremental;
  for (;;) {
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(connection),
                                                                     &std::free);
    if (!event) return 0;
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_REQUEST) {
      const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event.get());
      if (mode == "never") continue;
      if (mode == "slow") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        Put(request.requestor, request.property, utf8, 8, argv[3], std::strlen(argv[3]));
      } else if (mode == "latin1") {
        // The argument as UTF-8, sent as the Latin-1 it stands for.
        std::string latin1;
        for (const unsigned char* c = reinterpret_cast<unsigned char*>(argv[2]); *c; ++c) {
          latin1 += (*c & 0xE0) == 0xC0 ? static_cast<char>(((*c & 0x1F) << 6) | (c[1] & 0x3F))
                                        : static_cast<char>(*c);
          if ((*c & 0xE0) == 0xC0) ++c;
        }
        Put(request.requestor, request.property, XCB_ATOM_STRING, 8, latin1.data(), latin1.size());
      } else if (mode == "integer") {
        const uint32_t numbers[] = {1, 2};
        Put(request.requestor, request.property, XCB_ATOM_INTEGER, 32, numbers, 2);
      } else if (mode == "flood" || mode == "trickle") {
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &events);
        const uint32_t size = 1;
        Put(request.requestor, request.property, incr, 32, &size, 1);
        incremental[request.requestor] = request;
      } else {
        return 2;
      }
      Notify(request, request.property);
    } else if (type == XCB_PROPERTY_NOTIFY) {
      const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
      const auto found = incremental.find(change->window);
      if (found == incremental.end() || change->atom != found->second.property ||
          change->state != XCB_PROPERTY_DELETE) {
        continue;
      }
      // The next piece, as soon as the last is taken.
      const std::string piece = mode == "flood" ? std::string(1 << 20, '1') : std::string("1");
      if (mode == "trickle") std::this_thread::sleep_for(std::chrono::seconds(2));
      Put(change->window, change->atom, utf8, 8, piece.data(), piece.size());
      xcb_flush(connection);
    }
  }
}
