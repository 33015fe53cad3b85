#include "sequencer/key_table.h"

namespace quimbel {

const KeyRow* FindKey(char32_t character) {
  for (const KeyRow& row : KeyTable) {
    if (static_cast<char32_t>(row.key) == character) return &row;
  }
  return nullptr;
}

std::string_view ClipName(const KeyRow& row, ToneSet set) {
  return set == ToneSet::Long ? row.long_clip : row.short_clip;
}

}  // namespace quimbel
