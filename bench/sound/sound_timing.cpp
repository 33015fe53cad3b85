// Timing as heard through the sound service: plays 50 keys at each tone length's
// cadence while recording the sink's monitor, then prints the delay from each start
// call to the clip's first sample in the sink and the worst error of the intervals
// between starts; then the CPU the idle player uses over 10 s. Run it through
// run_sound_timing.sh, which provides a private null sink "cap".
#include <pulse/simple.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "sequencer/key_table.h"
#include "sequencer/start_tone.h"
#include "sounds/pulse_clip_player.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
constexpr int kRate = 48000;
constexpr int kChunk = kRate / 200;  // 5 ms
constexpr int kOnsetLevel = 200;
constexpr double kLeadingSilenceMs = 50;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Records the monitor; the instant of sample 0 is estimated from the chunks that
// arrived soonest after they were complete.
class Recorder {
 public:
  bool Start() {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = kChunk * 2;
    simple_ = pa_simple_new(nullptr, "sound-timing", PA_STREAM_RECORD, "cap.monitor", "monitor",
                            &spec, nullptr, &attr, nullptr);
    if (simple_ == nullptr) return false;
    thread_ = std::thread([this] { Loop(); });
    return true;
  }
  void Stop() {
    running_ = false;
    thread_.join();
    pa_simple_free(simple_);
  }
  std::vector<std::int16_t> samples;
  Clock::time_point first_sample_at = Clock::time_point::max();

 private:
  void Loop() {
    std::vector<std::int16_t> chunk(kChunk);
    while (running_) {
      if (pa_simple_read(simple_, chunk.data(), chunk.size() * 2, nullptr) < 0) return;
      const Clock::time_point arrived = Clock::now();
      samples.insert(samples.end(), chunk.begin(), chunk.end());
      const auto span = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(static_cast<double>(samples.size()) / kRate));
      first_sample_at = std::min(first_sample_at, arrived - span);
    }
  }
  pa_simple* simple_ = nullptr;
  std::thread thread_;
  std::atomic<bool> running_{true};
};

// Sample indices where a tone begins after at least 20 ms of quiet.
std::vector<std::size_t> Onsets(const std::vector<std::int16_t>& s, std::size_t from) {
  std::vector<std::size_t> onsets;
  std::size_t quiet = 0;
  for (std::size_t i = from; i < s.size(); ++i) {
    if (std::abs(s[i]) > kOnsetLevel) {
      if (quiet >= static_cast<std::size_t>(kRate / 50)) onsets.push_back(i);
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return onsets;
}

void Pass(quimbel::PulseClipPlayer& player, Recorder& recorder, quimbel::ToneSet set) {
  const std::string_view keys = "1234567890*#ABCD";
  const auto cadence = set == quimbel::ToneSet::Long ? 200ms : 100ms;
  const std::size_t from = recorder.samples.size();
  std::vector<Clock::time_point> calls;
  auto next = Clock::now() + 100ms;
  for (int i = 0; i < 50; ++i) {
    std::this_thread::sleep_until(next);
    calls.push_back(Clock::now());
    quimbel::StartTone(player, static_cast<unsigned char>(keys[i % keys.size()]), set,
                       calls.back());
    next += cadence;
  }
  std::this_thread::sleep_until(next + 400ms);
  const std::vector<std::size_t> onsets = Onsets(recorder.samples, from);
  std::printf("%s, %d ms cadence: %zu of 50 starts heard\n",
              set == quimbel::ToneSet::Long ? "Long" : "Short", static_cast<int>(cadence.count()),
              onsets.size());
  if (onsets.size() != calls.size()) return;
  std::vector<double> delays;
  double worst = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const double heard_ms = Ms(recorder.first_sample_at.time_since_epoch()) +
                            onsets[i] * 1000.0 / kRate - kLeadingSilenceMs;
    delays.push_back(heard_ms - Ms(calls[i].time_since_epoch()));
    if (i > 0) {
      const double heard = (onsets[i] - onsets[i - 1]) * 1000.0 / kRate;
      worst = std::max(worst, std::abs(heard - Ms(calls[i] - calls[i - 1])));
    }
  }
  std::ranges::sort(delays);
  std::printf("  call to first sample in the sink: median %.1f ms, min %.1f, max %.1f\n",
              delays[delays.size() / 2], delays.front(), delays.back());
  std::printf("  worst interval error: %.2f ms\n", worst);
}

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

}  // namespace

int main() {
  Recorder recorder;
  if (!recorder.Start()) {
    std::fprintf(stderr, "no sink monitor cap.monitor; run through run_sound_timing.sh\n");
    return 1;
  }
  std::this_thread::sleep_for(2500ms);  // a fresh null sink's first long block
  {
    quimbel::PulseClipPlayer player;
    std::this_thread::sleep_for(300ms);
    Pass(player, recorder, quimbel::ToneSet::Long);
    Pass(player, recorder, quimbel::ToneSet::Short);
    recorder.Stop();
    std::this_thread::sleep_for(3s);  // the stream corks
    const double before = CpuMs();
    std::this_thread::sleep_for(10s);
    std::printf("CPU used by the idle player over 10 s: %.1f ms\n", CpuMs() - before);
  }
}
