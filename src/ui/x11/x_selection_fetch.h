// The text of the X clipboard or primary selection, fetched in a thread of its own
// over a connection of its own. Qt fetches it in the window's thread and waits there
// for the owner: a 10 MB paste from another program left the window unanswering for a
// quarter of a second, however little the box then did with the text.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace quimbel {

// Another program's text on its way to the box: destroying it stops the wait.
class SelectionFetch {
 public:
  virtual ~SelectionFetch() = default;
};

class XSelectionFetch final : public SelectionFetch {
 public:
  enum class Selection { Clipboard, Primary };
  using Done = std::function<void(std::optional<QString> text)>;

  // Starts the fetch; `done` runs in `context`'s thread with the text, or with nothing
  // when the owner offers no text as UTF-8 or Latin-1, is silent for 5 s, takes more
  // than 30 s in all or sends more than 64 MiB. The fetch must go before `context` does.
  XSelectionFetch(Selection selection, QObject* context, Done done);
  // Stops waiting for the owner.
  ~XSelectionFetch() override;

  XSelectionFetch(const XSelectionFetch&) = delete;
  XSelectionFetch& operator=(const XSelectionFetch&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace quimbel
