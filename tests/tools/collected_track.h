// A track sink that keeps every sample, for renderings short enough to hold.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tools/track_sink.h"

namespace quimbel::testing {

class CollectedTrack final : public TrackSink {
 public:
  // Takes only this many bytes, if given, then refuses.
  explicit CollectedTrack(std::optional<std::size_t> room = std::nullopt) : room_(room) {}

  bool Write(std::span<const std::uint8_t> bytes) override {
    if (room_ && bytes_taken_ + bytes.size() > *room_) return false;
    bytes_taken_ += bytes.size();
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return true;
  }

  std::vector<std::int16_t> samples;

 private:
  std::optional<std::size_t> room_;
  std::size_t bytes_taken_ = 0;
};

}  // namespace quimbel::testing
