/*
 * Reads a growing file of 16-bit samples whose path comes from the environment. Positions count
 * samples from the file's start, so a mark taken before a sound later selects what was recorded
 * after it.
 */
#include "sink_capture.h"

#include <cstdlib>
#include <fstream>
#include <thread>

namespace quimbel {

SinkCapture::SinkCapture() {
  if (const char* path = std::getenv("QUIMBEL_SINK_CAPTURE")) path_ = path;
}

std::size_t SinkCapture::Mark() const {
  std::ifstream in(path_, std::ios::binary | std::ios::ate);
  // The division drops an odd last byte, half a sample.
  return in ? static_cast<std::size_t>(in.tellg()) / 2 : 0;
}

std::vector<std::int16_t> SinkCapture::Since(std::size_t mark) const {
  std::ifstream in(path_, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::size_t total = static_cast<std::size_t>(in.tellg()) / 2;
  // Also keeps the unsigned subtraction below from wrapping.
  if (total <= mark) return {};
  std::vector<std::int16_t> samples(total - mark);
  in.seekg(static_cast<std::streamoff>(mark * 2));
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * 2));
  return samples;
}

std::vector<std::int16_t> SinkCapture::Since(std::size_t mark,
                                             std::chrono::milliseconds span) const {
  using Clock = std::chrono::steady_clock;
  // Counted from the recording's length now, not from mark, so sound already recorded since mark
  // does not shorten the wait.
  const std::size_t wanted =
      Mark() + static_cast<std::size_t>(span.count()) * kRecordingRate / 1000;
  const Clock::time_point deadline = Clock::now() + span + std::chrono::seconds(10);
  while (Mark() < wanted && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Since(mark);
}

}  // namespace quimbel
