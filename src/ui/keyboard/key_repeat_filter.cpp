#include "ui/keyboard/key_repeat_filter.h"

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <cstdlib>
#include <vector>

namespace quimbel {

namespace {

bool ClicksAButton(int key) {
  return key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return ||
         key == Qt::Key_Enter;
}

// The server's own state of the keyboard, asked at this moment: it holds a repeated
// key down between the release and the press of each pair.
bool KeyIsDownOnX(quint32 keycode) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection() || keycode > 255) return false;
  xcb_connection_t* connection = x11->connection();
  xcb_query_keymap_reply_t* reply =
      xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
  if (!reply) return false;
  const bool down = (reply->keys[keycode / 8] >> (keycode % 8)) & 1;
  std::free(reply);
  return down;
}

// How long a held-back release waits for its press before the server is asked again.
constexpr int kCheckMs = 200;

}  // namespace

KeyRepeatFilter::KeyRepeatFilter(QObject* parent, KeyIsDown key_is_down)
    : QObject(parent), key_is_down_(key_is_down ? std::move(key_is_down) : KeyIsDownOnX) {
  check_.setSingleShot(true);
  check_.setInterval(kCheckMs);
  connect(&check_, &QTimer::timeout, this, &KeyRepeatFilter::CheckHeldReleases);
}

KeyRepeatFilter::~KeyRepeatFilter() = default;

bool KeyRepeatFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // A key released while no button had the focus never reached one.
    down_.removeIf([this](const auto& key) { return !key_is_down_(key.value()); });
    return false;
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (&key == passing_ || !ClicksAButton(key.key())) return false;
  return event->type() == QEvent::KeyPress ? Press(key) : Release(watched, key);
}

bool KeyRepeatFilter::Press(const QKeyEvent& press) {
  if (const auto held = held_.find(press.key()); held != held_.end()) {
    if (held->second.event->timestamp() == press.timestamp()) {
      held_.erase(held);  // the two halves of one repeat: the key is still held
      return true;
    }
    PassHeldRelease(press.key());  // a real release after all, and a new press
  }
  if (press.isAutoRepeat() || down_.contains(press.key())) return true;
  down_.insert(press.key(), press.nativeScanCode());
  return false;
}

bool KeyRepeatFilter::Release(QObject* watched, const QKeyEvent& release) {
  if (release.isAutoRepeat()) return true;
  if (held_.contains(release.key())) PassHeldRelease(release.key());
  if (down_.contains(release.key()) && key_is_down_(release.nativeScanCode())) {
    held_[release.key()] = {std::unique_ptr<QKeyEvent>(release.clone()), watched};
    if (!check_.isActive()) check_.start();
    return true;
  }
  down_.remove(release.key());
  return false;
}

void KeyRepeatFilter::PassHeldRelease(int key) {
  const auto held = held_.find(key);
  const HeldRelease release = std::move(held->second);
  held_.erase(held);
  down_.remove(key);
  if (!release.target) return;
  passing_ = release.event.get();
  QCoreApplication::sendEvent(release.target, release.event.get());
  passing_ = nullptr;
}

void KeyRepeatFilter::CheckHeldReleases() {
  // The press of a repeat follows its release at once. A key still down has gone on
  // repeating elsewhere; one that is up was released.
  std::vector<int> released;
  for (const auto& [key, release] : held_) {
    if (!key_is_down_(release.event->nativeScanCode())) released.push_back(key);
  }
  for (int key : released) PassHeldRelease(key);
  if (!held_.empty()) check_.start();
}

void ClickOncePerKeyPress(QWidget& window) {
  auto* filter = new KeyRepeatFilter(&window);
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    button->installEventFilter(filter);
  }
}

}  // namespace quimbel
