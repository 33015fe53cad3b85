#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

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
// Generous, since a clip is placed by rewriting what is buffered: a long buffer rides
// out a late client thread without delaying the starts.
constexpr microseconds kBufferTarget = 60ms;
constexpr std::int64_t kSilenceBeforeCork = kClipSampleRate * 3 / 2;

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

PulseClipPlayer::Service::Service() : life_(kClipSampleRate) {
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
  if (context_ == nullptr && life_.MayConnect(SinceEpoch(Clock::now()))) Connect();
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
  life_.Connecting(SinceEpoch(Clock::now()));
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
  life_.Lost();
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
  const auto flags = static_cast<pa_stream_flags_t>(
      PA_STREAM_START_CORKED | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
  written_ = 0;
  schedule_.Clear();
  if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
}

bool PulseClipPlayer::Service::StreamReady() const {
  return stream_ != nullptr && pa_stream_get_state(stream_) == PA_STREAM_READY;
}

void PulseClipPlayer::Service::OnStreamState(pa_stream* stream, void* self) {
  if (pa_stream_get_state(stream) != PA_STREAM_READY) return;
  auto* service = static_cast<Service*>(self);
  service->life_.Opened();
  // A start that came while connecting is placed as if the stream had been there.
  service->TakeQueued();
}

void PulseClipPlayer::Service::TakeQueued() {
  if (pending_.empty()) return;
  const bool sounds = std::ranges::any_of(pending_, [](const StartQueue::Item& item) {
    const auto* plan = std::get_if<QueuedPlan>(&item);
    return plan == nullptr || !plan->starts.empty();
  });
  const bool corked = life_.Current() == StreamLife::Phase::Corked;
  // Waits for the report the cork asked for (OnCorked), which takes them.
  if (corked && sounds && !life_.MayUncork()) return;
  std::vector<StartQueue::Item> items = std::exchange(pending_, {});
  const Clock::time_point now = Clock::now();
  if (corked && !sounds) return;  // nothing was planned: nothing to take back either
  if (corked) {
    Uncork(now);
  } else {
    life_.Follow(SinceEpoch(now));
  }
  Place(items, now);
}

void PulseClipPlayer::Service::Place(const std::vector<StartQueue::Item>& items,
                                     Clock::time_point now) {
  const StreamSchedule::Late late = life_.Late();
  const std::int64_t soonest = life_.Soonest(SinceEpoch(now));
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
  return {SinceEpoch(moment).count(), life_.PositionAt(SinceEpoch(moment) + kLead)};
}

void PulseClipPlayer::Service::Uncork(Clock::time_point now) {
  life_.Uncork(SinceEpoch(now), written_, LatestReport(now));
  pa_operation* op = pa_stream_cork(stream_, 0, nullptr, nullptr);
  if (op != nullptr) pa_operation_unref(op);
}

void PulseClipPlayer::Service::OnTiming(pa_stream*, void* self) {
  static_cast<Service*>(self)->TakeTiming();
}

std::optional<StreamLife::Report> PulseClipPlayer::Service::LatestReport(
    Clock::time_point now) const {
  // The raw report, not pa_stream_get_time, which stands still while the stream is not
  // played and never goes back.
  const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
  if (timing == nullptr) return std::nullopt;
  StreamLife::Report report{
      .current = SinceEpoch(now) - microseconds(pa_timeval_age(&timing->timestamp)),
      .latency = microseconds(timing->sink_usec),
      .read = std::nullopt,
      .playing = timing->playing != 0,
  };
  if (timing->read_index_corrupt == 0) report.read = timing->read_index / kBytesPerSample;
  return report;
}

void PulseClipPlayer::Service::TakeTiming() {
  const Clock::time_point now = Clock::now();
  if (const std::optional<StreamLife::Report> report = LatestReport(now)) {
    if (life_.Take(*report)) PlaceAgain(now);
  }
  if (StreamReady()) TakeQueued();  // starts that waited for this report
}

void PulseClipPlayer::Service::OnCorked(pa_stream* stream, int success, void* self) {
  if (success == 0) return;
  static_cast<Service*>(self)->life_.CorkTaken();
  pa_operation* op = pa_stream_update_timing_info(stream, nullptr, nullptr);
  if (op != nullptr) pa_operation_unref(op);
}

void PulseClipPlayer::Service::PlaceAgain(Clock::time_point now) {
  // The plan is placed again by the moments it was asked for, and what now falls due
  // before the soonest position is left out, as when a new stream joins the plan;
  // what the server may have taken stays.
  const std::int64_t soonest = life_.Soonest(SinceEpoch(now));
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
  if (service->life_.Current() != StreamLife::Phase::Corked &&
      service->written_ >= service->schedule_.Timeline().End() + kSilenceBeforeCork) {
    pa_operation* op = pa_stream_cork(service->stream_, 1, &Service::OnCorked, service);
    if (op != nullptr) pa_operation_unref(op);
    service->life_.Cork();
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
