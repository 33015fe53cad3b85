// The sound service as heard in a rendering: each clip is laid into one output track
// at the moment it starts, cutting off the clip still sounding, with silence where
// nothing sounds, by the same timeline the sound service writes its stream from. The
// track is handed on as soon as a start fixes it, so memory stays the same however
// long it runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "sequencer/clip_player.h"
#include "sequencer/virtual_event_loop.h"
#include "sounds/clip_timeline.h"
#include "sounds/wav_format.h"
#include "tools/track_sink.h"

namespace quimbel {

class MixingClipPlayer final : public ClipPlayer {
 public:
  // Each clip starts at its moment, counted from the beginning of the track. Without a
  // sink the track is only measured.
  explicit MixingClipPlayer(TrackSink* sink) : sink_(sink) {}

  void Play(std::string_view clip_name, SteadyClock::time_point moment) override;
  // In simulated time every step is handled at its moment: its own start is all that
  // sounds, and a plan has nothing to add.
  void Plan(SteadyClock::time_point, SteadyClock::time_point,
            std::span<const PlannedStart>) override {}
  bool WritesAhead() const override { return false; }

  // Hands on the rest of the track, up to the end of the last clip.
  void Finish() { WriteUpTo(Length()); }

  // Samples from the beginning to the end of the last clip started so far.
  std::int64_t Length() const { return timeline_.End(); }

  // Whether the sink refused samples; nothing more is written then.
  bool Failed() const { return failed_; }

  // The one place that says where a clip starts in the track: the sample its moment
  // falls in.
  static std::int64_t StartSample(SteadyClock::time_point moment) {
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(moment.time_since_epoch()).count();
    return micros * kSamplesPerMs / 1000;
  }

 private:
  void WriteUpTo(std::int64_t end);

  TrackSink* sink_;
  ClipTimeline timeline_;  // the clip sounding, and the one before until it is written
  std::int64_t written_ = 0;
  bool failed_ = false;
};

}  // namespace quimbel
