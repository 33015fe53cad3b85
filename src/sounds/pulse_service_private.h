// The PulseAudio side of PulseClipPlayer, private to it: the client library's calls.
// Start and Plan are called on the GUI thread and only queue what they are given and
// wake the client thread; everything else runs on that thread: connecting (and, after
// a failure, again at a start no sooner than a second later), placing each clip in the
// stream a fixed lead after its moment and writing the plan ahead, and corking the
// stream when it has been silent for a while. What follows from the server's reports
// is StreamLife's.
#pragma once

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sounds/pulse_clip_player.h"
#include "sounds/start_queue.h"
#include "sounds/stream_life.h"
#include "sounds/stream_schedule.h"

namespace quimbel {

class PulseClipPlayer::Service {
 public:
  Service();
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Plays these S16LE samples at the clip rate from `moment` plus the lead on, cutting
  // off the clip before.
  void Start(std::span<const std::uint8_t> samples, SteadyClock::time_point moment);
  // These starts, and no others, follow `from` up to `until`.
  void Plan(SteadyClock::time_point from, SteadyClock::time_point until,
            std::vector<QueuedStart> starts);

 private:
  using Clock = SteadyClock;

  static void OnWake(pa_mainloop_api* api, pa_io_event* event, int fd, pa_io_event_flags_t flags,
                     void* self);
  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnWritable(pa_stream* stream, std::size_t bytes, void* self);
  static void OnTiming(pa_stream* stream, void* self);
  // The server has taken the cork: a report of the corked stream is asked for.
  static void OnCorked(pa_stream* stream, int success, void* self);

  void Wake();
  void HandleWake();
  void Connect();
  void Disconnect();
  void OpenStream();
  bool StreamReady() const;
  void TakeQueued();
  // Lays the starts and plans taken from the queue into the stream.
  void Place(const std::vector<StartQueue::Item>& items, Clock::time_point now);
  // A moment and the stream position it is due at.
  StreamSchedule::Timed Timed(SteadyClock::time_point moment) const;
  void Uncork(Clock::time_point now);
  // A timing report from the server: how far the sink has rendered, and where the
  // stream is heard.
  void TakeTiming();
  // The server's latest timing report, if it has sent one.
  std::optional<StreamLife::Report> LatestReport(Clock::time_point now) const;
  // The mapping was taken from the server: the plan is placed again by its moments.
  void PlaceAgain(Clock::time_point now);
  void WriteUpTo(std::int64_t position);
  void RewriteFrom(std::int64_t position);

  StartQueue queue_;                       // shared with the GUI thread
  std::vector<StartQueue::Item> pending_;  // taken from the queue, not yet placed
  int wake_fd_ = -1;

  pa_threaded_mainloop* mainloop_ = nullptr;
  pa_io_event* wake_event_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  StreamLife life_;
  std::int64_t written_ = 0;  // stream position after the last sample written
  StreamSchedule schedule_;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace quimbel
