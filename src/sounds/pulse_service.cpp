#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "sounds/clip_set.h"
#include "sounds/pulse_service_private.h"
#include "sounds/wav_format.h"

namespace quimbel {

namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using namespace std::chrono_literals;

// Moment to first sample in the sink. It covers what the sink has already rendered
// ahead (a null sink's block is about 10 ms) and the timers' ticks and the sound
// thread waking late on a busy machine; only later than that a key is late.
constexpr microseconds kLead = 30ms;
// What the sink has rendered cannot change: a late clip goes this far beyond it, time
// for our write to reach the server.
constexpr microseconds kWriteMargin = 2ms;
// Generous, since a clip is placed by rewriting what is buffered: a long buffer rides
// out a late client thread without delaying the starts.
constexpr microseconds kBufferTarget = 60ms;
// How far the server's timing may stray before the start mapping follows it (beyond
// what the anchor and the server's interpolated timing can be off by, a sink's block
// and more), and how far it follows at one start: one clip sample, so that no interval
// between starts moves by more. Only a sound card's clock drifting over a long run of
// sound goes that far.
constexpr microseconds kClockTolerance = 20ms;
constexpr microseconds kClockStep = 125us;
// The server's interpolated timing is unreliable for a while after a stream starts.
constexpr auto kTimingSettles = 1s;
// How far the server's first reports of a new stream may be from its anchor before the
// mapping is taken from them (see TakeTiming): beyond what a report can be off by (PipeWire reports
// the read position in its graph's periods, some 20 ms, and was seen 40 ms off).
constexpr microseconds kAnchorTolerance = 50ms;
// How long the largest sink latency reported while playing stands (see SinkReach):
// longer than the server's reports are apart (1.5 s at most).
constexpr microseconds kLatencyMemory = 2s;
constexpr std::int64_t kSilenceBeforeCork = kClipSampleRate * 3 / 2;
// A missing server is tried again at the first start this long after the last try: the
// keys come back soon after the server does, and a refused connection costs next to
// nothing; with nothing playing there are no starts and no tries.
constexpr auto kReconnectDelay = 1s;

// Who is playing, for the desktop's mixer and for the server, which remembers the
// output chosen for it. The id and icon are those the desktop entry installs. The role
// says what the sound is, test signals: "event" would put the tones under the alert
// sounds' volume (and hide them from GNOME's list of applications), and "phone" would
// cork the user's music at every key on PulseAudio's default setup.
constexpr const char* kApplicationName = "Quimbel";
constexpr const char* kApplicationId = "org.quimbel.Quimbel";
constexpr const char* kIconName = "org.quimbel.Quimbel";
constexpr const char* kMediaRole = "test";

microseconds SinceEpoch(std::chrono::steady_clock::time_point at) {
  return duration_cast<microseconds>(at.time_since_epoch());
}

pa_proplist* Identity() {
  pa_proplist* who = pa_proplist_new();
  pa_proplist_sets(who, PA_PROP_APPLICATION_NAME, kApplicationName);
  pa_proplist_sets(who, PA_PROP_APPLICATION_ID, kApplicationId);
  pa_proplist_sets(who, PA_PROP_APPLICATION_ICON_NAME, kIconName);
  pa_proplist_sets(who, PA_PROP_MEDIA_ROLE, kMediaRole);
  return who;
}

std::uint32_t BytesFor(microseconds span) {
  return static_cast<std::uint32_t>(span.count() * kClipSampleRate / 1'000'000 * kBytesPerSample);
}

}  // namespace

PulseClipPlayer::Service::Service()
    : reach_(kLatencyMemory), clock_(kClipSampleRate, kClockTolerance, kClockStep) {
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  mainloop_ = pa_threaded_mainloop_new();
  if (mainloop_ == nullptr || wake_fd_ < 0) return;
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
  wake_event_ = api->io_new(api, wake_fd_, PA_IO_EVENT_INPUT, &Service::OnWake, this);
  if (pa_threaded_mainloop_start(mainloop_) < 0) {
    api->io_free(wake_event_);
    pa_threaded_mainloop_free(mainloop_);
    mainloop_ = nullptr;
    return;
  }
  Wake();  // the first connection
}

PulseClipPlayer::Service::~Service() {
  if (mainloop_ != nullptr) {
    pa_threaded_mainloop_lock(mainloop_);
    Disconnect();
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
    api->io_free(wake_event_);
    pa_threaded_mainloop_unlock(mainloop_);
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
  }
  if (wake_fd_ >= 0) close(wake_fd_);
}

void PulseClipPlayer::Service::Start(std::span<const std::uint8_t> samples,
                                     SteadyClock::time_point moment) {
  queue_.Put(QueuedStart{samples, moment});
  Wake();
}

void PulseClipPlayer::Service::Plan(SteadyClock::time_point from, SteadyClock::time_point until,
                                    std::vector<QueuedStart> starts) {
  queue_.Put(QueuedPlan{from, until, std::move(starts)});
  Wake();
}

void PulseClipPlayer::Service::Wake() {
  if (wake_fd_ < 0) return;
  const std::uint64_t one = 1;
  const ssize_t done = write(wake_fd_, &one, sizeof one);
  static_cast<void>(done);  // a full counter already means "wake up"
}

void PulseClipPlayer::Service::OnWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t,
                                      void* self) {
  std::uint64_t count = 0;
  const ssize_t done = read(fd, &count, sizeof count);
  static_cast<void>(done);
  static_cast<Service*>(self)->HandleWake();
}

void PulseClipPlayer::Service::HandleWake() {
  for (StartQueue::Item& item : queue_.TakeAll()) pending_.push_back(std::move(item));
  if (context_ != nullptr && !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) Disconnect();
  if (stream_ != nullptr && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) Disconnect();
  if (context_ == nullptr && (!last_connect_ || Clock::now() - *last_connect_ >= kReconnectDelay)) {
    Connect();
  }
  if (StreamReady()) {
    TakeQueued();
  } else {
    // Without a stream nothing sounds: only what may still sound once it is there is kept.
    KeepLatest(pending_);
  }
}

void PulseClipPlayer::Service::Connect() {
  // Built on this thread, beside the window's first paint, and before the first start.
  AllClips();
  last_connect_ = Clock::now();
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
  pa_proplist* who = Identity();
  context_ = pa_context_new_with_proplist(api, kApplicationName, who);
  pa_proplist_free(who);
  if (context_ == nullptr) return;
  pa_context_set_state_callback(context_, &Service::OnContextState, this);
  // No autospawn: a missing server means silence, not a new daemon.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) Disconnect();
}

void PulseClipPlayer::Service::Disconnect() {
  if (stream_ != nullptr) {
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_latency_update_callback(stream_, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
}

void PulseClipPlayer::Service::OnContextState(pa_context* context, void* self) {
  if (pa_context_get_state(context) == PA_CONTEXT_READY) static_cast<Service*>(self)->OpenStream();
}

void PulseClipPlayer::Service::OpenStream() {
  const pa_sample_spec spec{PA_SAMPLE_S16LE, kClipSampleRate, 1};
  pa_proplist* who = Identity();
  stream_ = pa_stream_new_with_proplist(context_, "Tones", &spec, nullptr, who);
  pa_proplist_free(who);
  if (stream_ == nullptr) return;
  pa_stream_set_state_callback(stream_, &Service::OnStreamState, this);
  pa_stream_set_write_callback(stream_, &Service::OnWritable, this);
  pa_stream_set_latency_update_callback(stream_, &Service::OnTiming, this);
  // prebuf 0: the stream starts and stops only by corking and never stalls on an
  // underrun, so its positions keep pace with the clock.
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = BytesFor(kBufferTarget);
  attr.prebuf = 0;
  attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  const auto flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                     PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
  corked_ = true;
  written_ = 0;
  reach_.Clear();
  checked_ = Checked::Played;
  heard_.reset();
  schedule_.Clear();
  fresh_ = true;
  if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
}

bool PulseClipPlayer::Service::StreamReady() const {
  return stream_ != nullptr && pa_stream_get_state(stream_) == PA_STREAM_READY;
}

void PulseClipPlayer::Service::OnStreamState(pa_stream* stream, void* self) {
  // A start that came while connecting is placed as if the stream had been there.
  if (pa_stream_get_state(stream) == PA_STREAM_READY) static_cast<Service*>(self)->TakeQueued();
}

void PulseClipPlayer::Service::TakeQueued() {
  if (pending_.empty()) return;
  std::vector<StartQueue::Item> items = std::exchange(pending_, {});
  const Clock::time_point now = Clock::now();
  const bool sounds = std::ranges::any_of(items, [](const StartQueue::Item& item) {
    const auto* plan = std::get_if<QueuedPlan>(&item);
    return plan == nullptr || !plan->starts.empty();
  });
  if (corked_ && !sounds) return;  // nothing was planned: nothing to take back either
  // The clock follows the server's time once the stream has run a while, and on a new
  // stream not before the server has reported it played: until then that time stands.
  if (corked_) {
    Uncork(now);
  } else if (pa_usec_t heard = 0; checked_ == Checked::Played &&
                                  now - uncorked_at_ >= kTimingSettles &&
                                  pa_stream_get_time(stream_, &heard) == 0) {
    clock_.Correct(static_cast<std::int64_t>(heard) * kClipSampleRate / 1'000'000, SinceEpoch(now));
  }
  // On a new stream, what fell due before it was there, or before the server plays
  // it, is not played late: the sound joins the plan where it stands.
  const StreamSchedule::Late late =
      fresh_ ? StreamSchedule::Late::Skip : StreamSchedule::Late::Follow;
  const std::int64_t soonest = Soonest(now);
  std::int64_t changed = ClipTimeline::kUnchanged;
  for (const StartQueue::Item& item : items) {
    if (const auto* start = std::get_if<QueuedStart>(&item)) {
      changed = std::min(
          changed, start->moment == kAsSoonAsPossible
                       ? schedule_.StartAtOnce(start->samples, SinceEpoch(now).count(), soonest)
                       : schedule_.Start(start->samples, Timed(start->moment), soonest, late));
    } else {
      const auto& plan = std::get<QueuedPlan>(item);
      std::vector<StreamSchedule::Planned> starts;
      starts.reserve(plan.starts.size());
      for (const QueuedStart& each : plan.starts)
        starts.push_back({each.samples, Timed(each.moment)});
      changed =
          std::min(changed, schedule_.Plan(SinceEpoch(plan.from).count(),
                                           SinceEpoch(plan.until).count(), starts, soonest, late));
    }
  }
  // The plan is written ahead whole, so that a stall of this thread or of the whole
  // program shorter than the plan changes nothing that is heard.
  RewriteFrom(std::max(changed, soonest));
  WriteUpTo(schedule_.Timeline().End());
  schedule_.ForgetBefore(soonest);
}

StreamSchedule::Timed PulseClipPlayer::Service::Timed(SteadyClock::time_point moment) const {
  return {SinceEpoch(moment).count(), clock_.PositionAt(SinceEpoch(moment) + kLead)};
}

std::int64_t PulseClipPlayer::Service::Soonest(Clock::time_point now) {
  // Never before what the server said it had read: that is gone, whatever the mapping.
  return std::max(clock_.PositionAt(reach_.Reach(SinceEpoch(now)) + kWriteMargin),
                  heard_ ? heard_->position : std::numeric_limits<std::int64_t>::min());
}

void PulseClipPlayer::Service::Uncork(Clock::time_point now) {
  // Corked, the server's read position stands still and is the next thing the sink
  // takes, once what it has already rendered ahead (its latency) has played. (The
  // interpolated stream time is not to be trusted before the stream has run a while.)
  const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
  const bool known = timing != nullptr && timing->read_index_corrupt == 0;
  const microseconds ahead(known ? timing->sink_usec : 0);
  clock_.Anchor(known ? timing->read_index / kBytesPerSample : written_, SinceEpoch(now) + ahead);
  pa_operation* op = pa_stream_cork(stream_, 0, nullptr, nullptr);
  if (op != nullptr) pa_operation_unref(op);
  corked_ = false;
  uncorked_at_ = now;
  // A new stream's anchor came from nothing or from a server just started: it is
  // checked (TakeTiming). Later runs of sound anchor on a stream the server has
  // reported playing, as before.
  if (fresh_) checked_ = Checked::Nothing;
  heard_.reset();
}

void PulseClipPlayer::Service::OnTiming(pa_stream*, void* self) {
  static_cast<Service*>(self)->TakeTiming();
}

void PulseClipPlayer::Service::TakeTiming() {
  const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
  if (timing == nullptr) return;
  const Clock::time_point now = Clock::now();
  // The report was current at its timestamp; what the sink takes next is heard its
  // latency later. (The raw report, not pa_stream_get_time, which stands still while
  // the stream is not played and never goes back.)
  const microseconds current = SinceEpoch(now) - microseconds(pa_timeval_age(&timing->timestamp));
  const microseconds latency(timing->sink_usec);
  reach_.Report(current, latency, timing->playing != 0);
  // A read index from before the last cork or uncork is no measure of the stream now.
  if (corked_ || timing->read_index_corrupt != 0) return;
  heard_ = StreamClock::Heard{timing->read_index / kBytesPerSample, current + latency};
  // A new stream's anchor was taken at its first uncork from nothing at all, no report
  // having come yet. After a server restart, a sink that a recorder on its monitor
  // held at a long latency plays out what it had rendered before (well over a second,
  // shortened in steps as it rewinds) before it takes anything of ours, so the new
  // stream is heard that much later than its anchor says, and every key would lag the
  // window by it until the stream corks. So the anchor is checked at the server's first
  // report after that uncork (nothing placed yet is heard late) and at its first report
  // of the stream played (where it really is heard), once each: never whenever the
  // timing strays, which an underrun, a stall or a report from before a cork would make
  // it do.
  const bool played = timing->playing != 0;
  if (checked_ == Checked::Played || (checked_ == Checked::Reported && !played)) return;
  checked_ = played ? Checked::Played : Checked::Reported;
  if (played) fresh_ = false;
  if (!clock_.Near(*heard_, kAnchorTolerance)) Reanchor(*heard_, now);
}

void PulseClipPlayer::Service::Reanchor(StreamClock::Heard heard, Clock::time_point now) {
  clock_.Anchor(heard.position, heard.at);
  // The plan is placed again by the moments it was asked for, and what now falls due
  // before the soonest position is left out, as when a new stream joins the plan;
  // what the server may have taken stays.
  const std::int64_t soonest = Soonest(now);
  std::vector<StreamSchedule::Planned> again;
  for (const ClipTimeline::Clip& clip : schedule_.Timeline().Clips()) {
    if (clip.first < soonest) continue;
    again.push_back({clip.samples, Timed(Clock::time_point(microseconds(clip.moment)))});
  }
  RewriteFrom(std::max(schedule_.Rejoin(again, soonest), soonest));
  WriteUpTo(schedule_.Timeline().End());
}

void PulseClipPlayer::Service::OnWritable(pa_stream*, std::size_t bytes, void* self) {
  auto* service = static_cast<Service*>(self);
  service->WriteUpTo(service->written_ + static_cast<std::int64_t>(bytes) / kBytesPerSample);
  if (!service->corked_ &&
      service->written_ >= service->schedule_.Timeline().End() + kSilenceBeforeCork) {
    pa_operation* op = pa_stream_cork(service->stream_, 1, nullptr, nullptr);
    if (op != nullptr) pa_operation_unref(op);
    service->corked_ = true;
    service->schedule_.Corked(SinceEpoch(Clock::now()).count());
  }
}

void PulseClipPlayer::Service::WriteUpTo(std::int64_t position) {
  if (position <= written_) return;
  buffer_.resize(static_cast<std::size_t>((position - written_) * kBytesPerSample));
  schedule_.Timeline().Render(written_, buffer_);
  pa_stream_write(stream_, buffer_.data(), buffer_.size(), nullptr, 0, PA_SEEK_RELATIVE);
  written_ = position;
}

void PulseClipPlayer::Service::RewriteFrom(std::int64_t position) {
  if (position >= written_) return;
  buffer_.resize(static_cast<std::size_t>((written_ - position) * kBytesPerSample));
  schedule_.Timeline().Render(position, buffer_);
  pa_stream_write(stream_, buffer_.data(), buffer_.size(), nullptr,
                  -static_cast<std::int64_t>(buffer_.size()), PA_SEEK_RELATIVE);
}

}  // namespace quimbel
