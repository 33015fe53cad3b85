// Where a rendered track goes, in order, as it is made.
#pragma once

#include <cstdint>
#include <span>

namespace quimbel {

class TrackSink {
 public:
  virtual ~TrackSink() = default;

  // 16-bit little-endian samples, the byte order of our WAV images. Returns false
  // once the sink can take no more, which ends the rendering.
  virtual bool Write(std::span<const std::uint8_t> samples) = 0;
};

}  // namespace quimbel
