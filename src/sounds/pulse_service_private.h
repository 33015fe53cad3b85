// The PulseAudio side of PulseClipPlayer, private to it. Start and Plan are called on
// the GUI thread and only queue what they are given and wake the client thread;
// everything else runs on that thread: connecting (and, after a failure, reconnecting
// no more often than every few seconds), placing each clip in the stream a fixed lead
// after its moment and writing the plan ahead, and corking the stream when it has been
// silent for a while.
#pragma once

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sounds/pulse_clip_player.h"
#include "sounds/sink_reach.h"
#include "sounds/start_queue.h"
#include "sounds/stream_clock.h"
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

  void Wake();
  void HandleWake();
  void Connect();
  void Disconnect();
  void OpenStream();
  bool StreamReady() const;
  void TakeQueued();
  // A moment and the stream position it is due at.
  StreamSchedule::Timed Timed(SteadyClock::time_point moment) const;
  void Uncork(Clock::time_point now);
  // A timing report from the server: how far the sink has rendered, and where the
  // stream is heard.
  void TakeTiming();
  // The server's first report after a new stream's uncork, or of it played, says it is
  // heard at `heard` rather than where the anchor put it: the mapping is taken from the
  // server, and the plan is placed again by its moments.
  void Reanchor(StreamClock::Heard heard, Clock::time_point now);
  std::int64_t Soonest(Clock::time_point now);
  void WriteUpTo(std::int64_t position);
  void RewriteFrom(std::int64_t position);

  StartQueue queue_;                       // shared with the GUI thread
  std::vector<StartQueue::Item> pending_;  // taken from the queue, not yet placed
  int wake_fd_ = -1;

  pa_threaded_mainloop* mainloop_ = nullptr;
  pa_io_event* wake_event_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::optional<Clock::time_point> last_connect_;
  bool corked_ = true;
  bool fresh_ = true;  // the server has not reported this stream played yet
  Clock::time_point uncorked_at_;
  // What the server has reported of a new stream since its first uncork.
  enum class Checked { Nothing, Reported, Played } checked_ = Checked::Played;
  std::optional<StreamClock::Heard> heard_;  // by the server's latest report
  std::int64_t written_ = 0;                 // stream position after the last sample written
  SinkReach reach_;
  StreamSchedule schedule_;
  StreamClock clock_;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace quimbel
