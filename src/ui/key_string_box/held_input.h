// What a user gives a window while its edit box waits for another program's paste.
// Qt's own edit box waits on the window's thread, so that everything given meanwhile
// queues up behind the paste; the key-string box waits beside it, and holds the
// window's input here instead: keys, clicks, the wheel, input-method text and drops
// are kept in the order given and handed on, in that order, once the paste is in.
#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>

class QWidget;

namespace quimbel {

class HeldInput final : public QObject {
 public:
  // Holds input bound for the window `member` is in; Escape, while holding, calls
  // `escape` instead.
  HeldInput(QWidget* member, std::function<void()> escape);
  ~HeldInput() override;

  bool Holding() const { return holding_; }
  void Hold();
  // Keeps `input` to do after what was held before it: input that is not an event.
  void Keep(std::function<void()> input);
  // Hands on what was held, oldest first, until something handed on holds again.
  void LetGo();

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  QWidget* member_;
  std::function<void()> escape_;
  bool holding_ = false;
  std::deque<std::function<void()>> kept_;
};

}  // namespace quimbel
