#include "sounds/stream_life.h"

#include <algorithm>
#include <limits>

namespace quimbel {

namespace {

using namespace std::chrono_literals;

// What the sink has rendered cannot change: a late clip goes this far beyond it, time
// for our write to reach the server.
constexpr StreamLife::Micros kWriteMargin = 2ms;
// How far the server's reports may stray before the mapping follows them (beyond what a
// report of a running stream scatters by, a sink's block and more), and how far it
// follows at one start: one clip sample, so that no interval between starts moves by
// more. Only a sound card's clock drifting over a long run of sound goes that far, or
// a server that fell behind.
constexpr StreamLife::Micros kClockTolerance = 20ms;
constexpr StreamLife::Micros kClockStep = 125us;
// One such step at most between two keys: the service follows at every plan, two or
// more a key, and each key is placed at the far end of a plan, the keys of "100 ms"
// 200 ms apart. One step every 100 ms made some intervals two or three clip samples
// short while the mapping followed a server that had fallen behind.
constexpr StreamLife::Micros kClockStepEvery = 250ms;
// The server's reports are unreliable for a while after a stream starts.
constexpr StreamLife::Micros kTimingSettles = 1s;
// How far the server's first report of a new stream, before it has read any of it, may
// be from its anchor before the mapping is taken from it: PipeWire reports the read
// position in its graph's periods, some 20 ms.
constexpr StreamLife::Micros kAnchorTolerance = 50ms;
// How long the largest sink latency reported while playing stands (see SinkReach):
// longer than the server's reports are apart (1.5 s at most).
constexpr StreamLife::Micros kLatencyMemory = 2s;
// A missing server is tried again at the first start this long after the last try: the
// keys come back soon after the server does, and a refused connection costs next to
// nothing; with nothing playing there are no starts and no tries.
constexpr StreamLife::Micros kReconnectDelay = 1s;

}  // namespace

StreamLife::StreamLife(int rate)
    : reach_(kLatencyMemory), clock_(rate, kClockTolerance, kClockStep) {}

bool StreamLife::MayConnect(Micros now) const {
  return phase_ == Phase::Gone && (!last_connect_ || now - *last_connect_ >= kReconnectDelay);
}

void StreamLife::Opened() {
  phase_ = Phase::Corked;
  // A stream is made corked, and its anchor is checked once it plays.
  cork_reported_ = true;
  played_ = false;
  heard_.reset();
  played_read_.reset();
  reach_.Clear();
}

void StreamLife::Uncork(Micros now, std::int64_t written, const std::optional<Report>& latest) {
  // Corked, the server's read position stands still and is the next thing the sink
  // takes, once what it has already rendered ahead (its latency) has played. (The
  // interpolated stream time is not to be trusted before the stream has run a while.)
  const bool known = latest && latest->read;
  clock_.Anchor(known ? *latest->read : written, now + (known ? latest->latency : Micros{0}));
  uncorked_at_ = now;
  heard_.reset();
  played_read_.reset();
  // A new stream's anchor came from nothing or from a server just started: it is
  // checked (Take). Later runs of sound anchor on a stream the server has reported
  // playing, as before.
  phase_ = played_ ? Phase::Running : Phase::New;
}

void StreamLife::Cork() {
  phase_ = Phase::Corked;
  cork_taken_ = false;
  cork_reported_ = false;
}

bool StreamLife::Take(const Report& report) {
  reach_.Report(report.current, report.latency, report.playing);
  if (phase_ == Phase::Corked && cork_taken_) cork_reported_ = true;
  // A read index from before the last cork or uncork is no measure of the stream now.
  if (phase_ == Phase::Gone || phase_ == Phase::Corked || !report.read) return false;
  heard_ = StreamClock::Heard{*report.read, report.current + report.latency};
  heard_playing_ = report.playing;
  // A new stream's anchor was taken at its first uncork from nothing at all, no report
  // having come yet. After a server restart, a sink that a recorder on its monitor
  // held at a long latency plays out what it had rendered before (well over a second,
  // shortened in steps as it rewinds) before it takes anything of ours, so the new
  // stream is heard that much later than its anchor says, and every key would lag the
  // window by it until the stream corks. So the anchor is checked at the server's first
  // report after that uncork (nothing placed yet is heard late) and at its first report
  // of the stream read on (where it really is heard), once each: never whenever the
  // timing strays, which an underrun, a stall or a report from before a cork would make
  // it do. A freshly started PipeWire says it plays the stream while its read index
  // stands still for some 50 ms: a report of the stream read on is one whose read index
  // has moved since an earlier report of it playing. (Its first keys may be heard
  // before that report comes: a stricter check would move the grid under them.)
  if (phase_ == Phase::Running) return false;
  const bool read_on = report.playing && played_read_ && *report.read > *played_read_;
  if (report.playing) played_read_ = *report.read;
  if (phase_ == Phase::Reported && !read_on) return false;
  phase_ = read_on ? Phase::Running : Phase::Reported;
  if (read_on) played_ = true;
  if (clock_.Near(*heard_, kAnchorTolerance)) return false;
  clock_.Anchor(heard_->position, heard_->at);
  return true;
}

bool StreamLife::Follows(Micros now) const {
  return phase_ == Phase::Running && heard_ && heard_playing_ &&
         now - uncorked_at_ >= kTimingSettles &&
         (!corrected_at_ || now - *corrected_at_ >= kClockStepEvery);
}

void StreamLife::Follow(Micros now) {
  if (Follows(now) && clock_.Correct(heard_->position, heard_->at)) corrected_at_ = now;
}

std::int64_t StreamLife::Soonest(Micros now) const {
  // Never before what the server said it had read: that is gone, whatever the mapping.
  return std::max(clock_.PositionAt(reach_.Reach(now) + kWriteMargin),
                  heard_ ? heard_->position : std::numeric_limits<std::int64_t>::min());
}

}  // namespace quimbel
