// A held key is one press: the buttons, check boxes and radio buttons of a window click
// once for a held Space or Enter, however the window system repeats it.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

class QKeyEvent;
class QWidget;

namespace quimbel {

// X repeats a held key as release and press pairs that share one timestamp. Qt marks a
// pair as a repeat only when the pair's press has already been read from the
// connection as it handles the release; when it has not, the release counts as real
// and the button clicks, once for every such repeat. Enter clicks a push button on
// every press, repeated or not.
//
// This filter, installed on buttons, drops every repeated press of Space, Enter and
// Select, and holds a release back while the key is still down on the window system:
// the press that follows with the same timestamp shows it was a repeat. A release
// whose key is up, or whose next press comes later, reaches the button as it came.
class KeyRepeatFilter final : public QObject {
 public:
  // Tells whether the key with this native scan code is down right now.
  using KeyIsDown = std::function<bool(quint32 native_scan_code)>;

  // `key_is_down` defaults to asking the X server; off X every key counts as up.
  explicit KeyRepeatFilter(QObject* parent, KeyIsDown key_is_down = {});
  ~KeyRepeatFilter() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct HeldRelease {
    std::unique_ptr<QKeyEvent> event;
    QPointer<QObject> target;
  };

  bool Press(const QKeyEvent& press);
  bool Release(QObject* watched, const QKeyEvent& release);
  void PassHeldRelease(int key);
  void CheckHeldReleases();

  KeyIsDown key_is_down_;
  // The keys pressed on a watched button and not released since, with their scan codes.
  QHash<int, quint32> down_;
  std::map<int, HeldRelease> held_;  // by key
  const QKeyEvent* passing_ = nullptr;
  QTimer check_;
};

// Installs one filter on every button, check box and radio button of `window`.
void ClickOncePerKeyPress(QWidget& window);

}  // namespace quimbel
