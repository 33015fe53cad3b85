// The life of the playback stream as the server's reports tell it, without the client
// library: whether there is a stream, whether it is corked, how far the server has
// vouched for where it is heard, and the rules that follow. When a stream may be
// opened again; where a run of sound is anchored when the stream uncorks; when the
// anchor is checked against the server and taken from it; when the mapping follows
// the server's time; whether a start that is already due is left out or played late;
// and how soon a change can still reach the sink.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "sounds/sink_reach.h"
#include "sounds/stream_clock.h"
#include "sounds/stream_schedule.h"

namespace quimbel {

class StreamLife {
 public:
  using Micros = std::chrono::microseconds;  // since the steady clock's epoch

  enum class Phase {
    Gone,      // no stream: no server yet, or it went away
    Corked,    // nothing sounds; a start uncorks it, once the server has said where it stood
    New,       // uncorked, its anchor a guess the server has not yet answered
    Reported,  // the server has reported it since the uncork, but not yet read on
    Running,   // the server has reported it played and read on
  };

  // A timing report of the server, current at `current`: the sink renders `latency`
  // ahead of what is heard, the server reads the stream at `read` next (unknown when
  // the report says its read index is unreliable), and it was playing the stream.
  struct Report {
    Micros current{0};
    Micros latency{0};
    std::optional<std::int64_t> read;
    bool playing = false;
  };

  explicit StreamLife(int rate);

  Phase Current() const { return phase_; }

  // No stream, and the last try to reach the server is long enough ago.
  bool MayConnect(Micros now) const;
  void Connecting(Micros now) { last_connect_ = now; }
  // A new stream is ready, corked: nothing of it has been played.
  void Opened();
  // The stream or the server went away.
  void Lost() { phase_ = Phase::Gone; }

  // Whether a run of sound can be anchored: on a stream corked after it ran, not
  // before the server has reported it since it took the cork. A report from before
  // says where the stream was read then, not where it stopped (an uncork right after a
  // cork anchored on one was up to a second off): the service asks for a report and waits.
  bool MayUncork() const { return phase_ == Phase::Corked && cork_reported_; }
  // A run of sound begins at `now`, `written` being where the stream's writes stand and
  // `latest` the server's latest report: the mapping is anchored where the corked
  // stream will be heard, and the stream is to be uncorked.
  void Uncork(Micros now, std::int64_t written, const std::optional<Report>& latest);
  // The stream is to be corked: it has been silent for a while.
  void Cork();
  // The server has taken the cork: its reports from now on are of the corked stream.
  void CorkTaken() { cork_taken_ = true; }

  // A timing report. Returns whether the mapping was taken from it: the plan must then
  // be placed again by its moments.
  bool Take(const Report& report);

  // At `now`, the mapping follows the server's latest report, one small step at a time:
  // once the server has played the stream and it has run a while, while the report
  // says it plays, and not again within a key's step. (Not the client library's
  // smoothed time: after a PipeWire restart it lagged the reports by 25 to 110 ms for
  // many seconds, and the mapping followed it.)
  void Follow(Micros now);

  // What becomes of a start that is already due: on a stream the server has not yet
  // played the sound joins the plan where it stands.
  StreamSchedule::Late Late() const {
    return played_ ? StreamSchedule::Late::Follow : StreamSchedule::Late::Skip;
  }

  // The stream position heard at `at`.
  std::int64_t PositionAt(Micros at) const { return clock_.PositionAt(at); }

  // The first position a change written at `now` can still reach: beyond what the sink
  // may have rendered, and never before what the server said it reads.
  std::int64_t Soonest(Micros now) const;

 private:
  bool Follows(Micros now) const;

  Phase phase_ = Phase::Gone;
  bool played_ = false;  // the server has reported this stream played
  bool cork_taken_ = false;
  bool cork_reported_ = false;  // reported since the server took the cork
  std::optional<Micros> last_connect_;
  Micros uncorked_at_{0};
  std::optional<Micros> corrected_at_;       // the mapping last followed the server
  std::optional<StreamClock::Heard> heard_;  // by the latest report since the uncork
  bool heard_playing_ = false;               // that report said it plays
  std::optional<std::int64_t> played_read_;  // read index of the latest such report
  SinkReach reach_;
  StreamClock clock_;
};

}  // namespace quimbel
