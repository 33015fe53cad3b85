/*
 * Fetches a selection's text in a thread of its own and hands it to the thread of `context`. The
 * thread asks the selection's owner for UTF-8, waits for the answer, and gathers the text whole or
 * in pieces from a property on its own window. Each wait watches the stop flag that the destructor
 * sets and a deadline that moves on with each new piece. The result is posted as a queued call,
 * with nothing in it when the fetch failed.
 */
#include "ui/x_selection_fetch.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quimbel {

namespace {

constexpr auto kOwnerTimeout = std::chrono::seconds(5);

struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Free>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// One X connection with a window to receive the selection on.
class Requestor {
 public:
  explicit Requestor(const std::atomic<bool>& stop)
      : stop_(stop),
        connection_(xcb_connect(nullptr, nullptr)),
        deadline_(std::chrono::steady_clock::now() + kOwnerTimeout) {}
  // Closing the connection also destroys the window made on it. A connection that failed to open
  // must be given back this way too.
  ~Requestor() { xcb_disconnect(connection_); }

  std::optional<QByteArray> Fetch(bool primary) {
    if (xcb_connection_has_error(connection_)) return std::nullopt;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t window = xcb_generate_id(connection_);
    // Selected as the window is made, before the selection is asked for, so that no piece's
    // arrival goes unreported.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t selection =
        primary ? xcb_atom_t{XCB_ATOM_PRIMARY} : Atom(connection_, "CLIPBOARD");
    const xcb_atom_t utf8 = Atom(connection_, "UTF8_STRING");
    const xcb_atom_t incr = Atom(connection_, "INCR");
    const xcb_atom_t property = Atom(connection_, "QUIMBEL_PASTE");
    xcb_convert_selection(connection_, window, selection, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(connection_);

    // Waiting here also drops the property change that an owner causes by writing its first answer
    // before it notifies. Left in the queue, that change would later pass for the first piece.
    const Reply<xcb_generic_event_t> notify = WaitFor(XCB_SELECTION_NOTIFY, XCB_NONE);
    if (!notify ||
        reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property == XCB_NONE) {
      return std::nullopt;
    }
    auto first = Read(window, property);
    if (!first || first->type != incr) {
      xcb_delete_property(connection_, window, property);
      xcb_flush(connection_);
      // An empty text is still a text; only a failed read gives nothing.
      return first ? std::optional(first->data) : std::nullopt;
    }
    // Large texts come in pieces: each deletion of the property asks for the next, and
    // an empty piece ends them.
    QByteArray text;
    xcb_delete_property(connection_, window, property);
    xcb_flush(connection_);
    for (;;) {
      if (!WaitFor(XCB_PROPERTY_NOTIFY, property)) return std::nullopt;
      auto piece = Read(window, property);
      if (!piece) return std::nullopt;
      // Deleted only after reading, since the deletion lets the owner write the next piece over
      // the same property. The empty last piece is deleted as well, before the text is returned.
      xcb_delete_property(connection_, window, property);
      xcb_flush(connection_);
      if (piece->data.isEmpty()) return text;
      text += piece->data;
    }
  }

 private:
  struct Property {
    xcb_atom_t type;
    QByteArray data;
  };

  std::optional<Property> Read(xcb_window_t window, xcb_atom_t property) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                               nullptr));
    if (!reply) return std::nullopt;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return Property{reply->type, QByteArray(bytes, xcb_get_property_value_length(reply.get()))};
  }

  // The next event of `type`; for a property change, a new value of `property`.
  Reply<xcb_generic_event_t> WaitFor(uint8_t type, xcb_atom_t property) {
    pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
      Reply<xcb_generic_event_t> event(xcb_poll_for_event(connection_));
      if (!event) {
        if (xcb_connection_has_error(connection_)) break;
        // Sleeps until the server sends something, but at most 50 ms, so that a stop or the
        // deadline is noticed while the owner is silent.
        poll(&descriptor, 1, 50);
        continue;
      }
      // The top bit marks events sent by another client, as the owner's SelectionNotify is, so it
      // is masked off before comparing. Events of other types are discarded, not kept for a later
      // wait.
      if ((event->response_type & 0x7f) != type) continue;
      if (type != XCB_PROPERTY_NOTIFY) return event;
      const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
      if (change->atom == property && change->state == XCB_PROPERTY_NEW_VALUE) {
        // A new piece restarts the owner's time.
        deadline_ = std::chrono::steady_clock::now() + kOwnerTimeout;
        return event;
      }
    }
    return nullptr;
  }

  const std::atomic<bool>& stop_;
  xcb_connection_t* connection_;
  // Shared by all waits: it runs from construction, through the first answer, until a new value of
  // the property moves it.
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace

XSelectionFetch::XSelectionFetch(Selection selection, QObject* context, Done done)
    : thread_([this, selection, context, done = std::move(done)] {
        Requestor requestor(stop_);
        const std::optional<QByteArray> bytes = requestor.Fetch(selection == Selection::Primary);
        std::optional<QString> text;
        // Decoded here, so that the receiving thread is spared the work on a large text.
        if (bytes) text = QString::fromUtf8(*bytes);
        // The owner of `context` stops the fetch before it goes, and Qt drops what was
        // posted to it.
        if (stop_) return;
        QMetaObject::invokeMethod(
            context, [done, text = std::move(text)] { done(text); }, Qt::QueuedConnection);
      }) {}

XSelectionFetch::~XSelectionFetch() {
  // Set before joining, or the join could last until the owner's time ran out.
  stop_ = true;
  thread_.join();
}

}  // namespace quimbel
