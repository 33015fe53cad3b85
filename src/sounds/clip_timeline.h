// The clips laid onto the playback stream's sample positions: each sounds from its
// first sample until it ends or the next one begins, silence elsewhere, so any stretch
// of the stream can be rendered, or rendered again when a change reaches into what was
// already written.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace quimbel {

class ClipTimeline {
 public:
  using Samples = std::span<const std::uint8_t>;  // S16LE mono at the clip rate
  struct Clip {
    Samples samples;
    std::int64_t first = 0;   // stream position of its first sample
    std::int64_t moment = 0;  // the step it was asked for, in µs of the steady clock
    bool operator==(const Clip& other) const {
      return samples.data() == other.samples.data() && samples.size() == other.samples.size() &&
             first == other.first && moment == other.moment;
    }
  };

  // What a change returns when nothing sounds different.
  static constexpr std::int64_t kUnchanged = std::numeric_limits<std::int64_t>::max();

  // Lays a clip at `first`: the clip before it is cut off there, the ones after it stay.
  // Returns the first position whose sound changed.
  std::int64_t Place(Clip clip);

  // Puts `clip` in the place of `old`. Returns the first position whose sound changed.
  std::int64_t Replace(const Clip& old, Clip clip);

  // Replaces every clip asked for after the moment `after` by `clips`, in order of
  // their first samples. Returns the first position whose sound changed.
  std::int64_t ReplaceAfter(std::int64_t after, std::vector<Clip> clips);

  // Replaces every clip that begins at `position` or later by `clips`, in order of
  // their first samples. Returns the first position whose sound changed.
  std::int64_t ReplaceFrom(std::int64_t position, std::vector<Clip> clips);

  // A clip of these samples asked for within `tolerance` of `moment`, or nullptr.
  const Clip* Find(Samples samples, std::int64_t moment, std::int64_t tolerance) const;

  // Fills `out` (S16LE, whole samples) with the stream from position `from` on.
  void Render(std::int64_t from, std::span<std::uint8_t> out) const;

  // The position just after the last clip's last sample; 0 when there is none.
  std::int64_t End() const;

  // Forgets the clips that are over before `position`: they can no longer be heard.
  void ForgetBefore(std::int64_t position);

  void Clear() { clips_.clear(); }

  // In order of their first samples.
  const std::vector<Clip>& Clips() const { return clips_; }

 private:
  // Replaces the clips `replaced` says by `clips`.
  template <typename Replaced>
  std::int64_t ReplaceIf(Replaced replaced, std::vector<Clip> clips);

  // Where clip `i` stops sounding: its end, or where the next one begins.
  std::int64_t StopOf(std::size_t i) const;

  std::vector<Clip> clips_;  // in order of their first samples, no two at one position
};

}  // namespace quimbel
