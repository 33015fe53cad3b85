#pragma once

#include <string_view>

namespace quimbel {

// The sound service as the sequencer sees it: at most one clip sounds at a time.
class ClipPlayer {
 public:
  virtual ~ClipPlayer() = default;

  // Starts our clip of this name from its first sample and returns at once, cutting off
  // the clip still sounding. A name that finds no clip, or a missing sound output,
  // is not reported.
  virtual void Play(std::string_view clip_name) = 0;
};

}  // namespace quimbel
