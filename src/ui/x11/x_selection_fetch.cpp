#include "ui/x11/x_selection_fetch.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quimbel {

namespace {

// An owner may take this long to answer, and to send each piece of a large text.
constexpr auto kOwnerTimeout = std::chrono::seconds(5);
// However it sends them, a paste takes no longer than this and no more bytes: far more
// than any key string, and still within the window's memory.
constexpr auto kPasteTimeout = std::chrono::seconds(30);
constexpr qsizetype kMaxBytes = qsizetype{64} << 20;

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
        end_(std::chrono::steady_clock::now() + kPasteTimeout) {}
  ~Requestor() { xcb_disconnect(connection_); }

  std::optional<QString> Fetch(bool primary) {
    if (xcb_connection_has_error(connection_)) return std::nullopt;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    selection_ = primary ? xcb_atom_t{XCB_ATOM_PRIMARY} : Atom(connection_, "CLIPBOARD");
    property_ = Atom(connection_, "QUIMBEL_PASTE");
    incr_ = Atom(connection_, "INCR");
    const xcb_atom_t utf8 = Atom(connection_, "UTF8_STRING");
    const xcb_atom_t utf8_plain = Atom(connection_, "text/plain;charset=utf-8");
    // The kinds of text Qt takes, best first; an owner that has none of them, or answers
    // in another type, pastes nothing.
    for (const xcb_atom_t target : {utf8, utf8_plain, xcb_atom_t{XCB_ATOM_STRING}}) {
      const std::optional<Property> answer = Convert(target);
      if (!answer && gave_up_) return std::nullopt;
      if (!answer) continue;
      if (answer->format != 8) return std::nullopt;
      if (answer->type == utf8 || answer->type == utf8_plain) {
        return QString::fromUtf8(answer->data);
      }
      if (answer->type == XCB_ATOM_STRING) return QString::fromLatin1(answer->data);
      return std::nullopt;
    }
    return std::nullopt;
  }

 private:
  struct Property {
    xcb_atom_t type;
    uint8_t format;
    QByteArray data;
  };

  // The selection as `target`; nothing if the owner refused it, or failed or was too
  // slow (gave_up_).
  std::optional<Property> Convert(xcb_atom_t target) {
    xcb_convert_selection(connection_, window_, selection_, target, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    const Reply<xcb_generic_event_t> notify = WaitFor(XCB_SELECTION_NOTIFY);
    if (!notify ||
        reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property == XCB_NONE) {
      return std::nullopt;
    }
    std::optional<Property> first = Read();
    if (!first || first->type != incr_) return first;
    // Large texts come in pieces: each deletion of the property asks for the next, and
    // an empty piece ends them. The pieces' type is the text's.
    Property text{XCB_ATOM_NONE, 8, {}};
    for (;;) {
      if (!WaitFor(XCB_PROPERTY_NOTIFY)) return std::nullopt;
      std::optional<Property> piece = Read();
      if (!piece) return std::nullopt;
      if (piece->data.isEmpty()) return text;
      if (text.data.size() + piece->data.size() > kMaxBytes) return std::nullopt;
      text.type = piece->type;
      text.format = piece->format;
      text.data += piece->data;
    }
  }

  // The property's value, deleted as read.
  std::optional<Property> Read() {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 1, window_, property_,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxBytes / 4),
                               nullptr));
    xcb_flush(connection_);
    if (!reply || reply->bytes_after > 0) return std::nullopt;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return Property{reply->type, reply->format,
                    QByteArray(bytes, xcb_get_property_value_length(reply.get()))};
  }

  // The next event of `type`; for a property change, a new value of the property. The
  // owner has kOwnerTimeout for each, and kPasteTimeout for all.
  Reply<xcb_generic_event_t> WaitFor(uint8_t type) {
    pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
    const auto deadline = std::min(std::chrono::steady_clock::now() + kOwnerTimeout, end_);
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      Reply<xcb_generic_event_t> event(xcb_poll_for_event(connection_));
      if (!event) {
        if (xcb_connection_has_error(connection_)) break;
        poll(&descriptor, 1, 50);
        continue;
      }
      if ((event->response_type & 0x7f) != type) continue;
      if (type != XCB_PROPERTY_NOTIFY) return event;
      const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
      if (change->atom == property_ && change->state == XCB_PROPERTY_NEW_VALUE) return event;
    }
    gave_up_ = true;
    return nullptr;
  }

  const std::atomic<bool>& stop_;
  xcb_connection_t* connection_;
  const std::chrono::steady_clock::time_point end_;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t selection_ = XCB_NONE;
  xcb_atom_t property_ = XCB_NONE;
  xcb_atom_t incr_ = XCB_NONE;
  bool gave_up_ = false;  // the owner was too slow, or the fetch was stopped
};

}  // namespace

XSelectionFetch::XSelectionFetch(Selection selection, QObject* context, Done done)
    : thread_([this, selection, context, done = std::move(done)] {
        Requestor requestor(stop_);
        std::optional<QString> text = requestor.Fetch(selection == Selection::Primary);
        // The owner of `context` stops the fetch before it goes, and Qt drops what was
        // posted to it.
        if (stop_) return;
        QMetaObject::invokeMethod(
            context, [done, text = std::move(text)] { done(text); }, Qt::QueuedConnection);
      }) {}

XSelectionFetch::~XSelectionFetch() {
  stop_ = true;
  thread_.join();
}

}  // namespace quimbel
