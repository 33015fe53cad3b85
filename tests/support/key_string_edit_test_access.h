// The key-string box's way to another program's text, for tests that play the owner.
#pragma once

#include <utility>

#include "ui/key_string_box/key_string_edit.h"

namespace quimbel {

class KeyStringEditTestAccess {
 public:
  using FetchSelection = KeyStringEdit::FetchSelection;
  static void FetchSelectionWith(KeyStringEdit& edit, FetchSelection fetch) {
    edit.fetch_selection_ = std::move(fetch);
  }
};

}  // namespace quimbel
