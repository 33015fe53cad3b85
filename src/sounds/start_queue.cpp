#include "sounds/start_queue.h"

#include <algorithm>

namespace quimbel {

void KeepLatest(std::vector<StartQueue::Item>& items) {
  const auto is_plan = [](const StartQueue::Item& item) {
    return std::holds_alternative<QueuedPlan>(item);
  };
  const auto last_plan = std::find_if(items.rbegin(), items.rend(), is_plan);
  if (last_plan == items.rend()) {
    // Only single starts: the newest cuts off all the others.
    if (items.size() > 1) items.erase(items.begin(), items.end() - 1);
    return;
  }
  auto keep = std::prev(last_plan.base());
  if (keep != items.begin() && !is_plan(*std::prev(keep))) --keep;
  items.erase(items.begin(), keep);
}

}  // namespace quimbel
