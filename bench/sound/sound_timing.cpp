// Timing as heard through the sound service alone: plays 50 keys at each tone
// length's cadence, each with its moment on the grid and called at that moment, while
// recording the sink's monitor; idle, then with two busy processes holding both cores.
// Prints, as "name value" lines, the delay from each moment to the clip's first sample
// in the sink, the mean and worst error of the intervals between key starts and the
// last key's drift over the pass; then the CPU the idle player uses over 10 s. Run it
// through run_sound_timing.sh, which provides a private null sink "cap".
#include <pulse/simple.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "monitor_time.h"
#include "sequencer/key_table.h"
#include "sounds/pulse_clip_player.h"
#include "tones_heard.h"

namespace {

using Clock = quimbel::SteadyClock;
using namespace std::chrono_literals;

double Seconds(Clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// Records the monitor and when its first sample was played, on the steady clock.
class Recorder {
 public:
  bool Start() {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, quimbel::kRecordingRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = quimbel::kMonitorChunk * 2;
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
  std::vector<std::int16_t> Samples() const {
    const std::lock_guard lock(mutex_);
    return samples_;
  }
  double FirstSamplePlayed() const {
    const std::lock_guard lock(mutex_);
    return played_.FirstSamplePlayed();
  }

 private:
  void Loop() {
    std::vector<std::int16_t> chunk(quimbel::kMonitorChunk);
    while (running_) {
      if (pa_simple_read(simple_, chunk.data(), chunk.size() * 2, nullptr) < 0) return;
      const std::lock_guard lock(mutex_);
      samples_.insert(samples_.end(), chunk.begin(), chunk.end());
      played_.Add(simple_, samples_.size(), Seconds(Clock::now()), quimbel::kRecordingRate);
    }
  }
  pa_simple* simple_ = nullptr;
  std::thread thread_;
  std::atomic<bool> running_{true};
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  quimbel::MonitorTime played_;
};

// Two processes that hold both cores until stopped, by process id.
class BusyCores {
 public:
  BusyCores() {
    for (pid_t& pid : pids_) {
      pid = fork();
      if (pid == 0) {
        execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
        _exit(127);
      }
    }
  }
  ~BusyCores() {
    for (const pid_t pid : pids_) {
      if (pid > 0) kill(pid, SIGKILL);
    }
    for (const pid_t pid : pids_) {
      if (pid > 0) waitpid(pid, nullptr, 0);
    }
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  pid_t pids_[2]{};
};

void Pass(quimbel::PulseClipPlayer& player, Recorder& recorder, quimbel::ToneSet set,
          const std::string& name) {
  constexpr std::string_view kKeys = "1234567890*#ABCD";
  constexpr int kCount = 50;
  const auto step = set == quimbel::ToneSet::Long ? 200ms : 100ms;
  const std::size_t from = recorder.Samples().size();
  std::vector<Clock::time_point> moments;
  const Clock::time_point first = Clock::now() + 100ms;
  for (int i = 0; i < kCount; ++i) {
    const Clock::time_point moment = first + i * step;
    std::this_thread::sleep_until(moment);
    const quimbel::KeyRow* row =
        quimbel::FindKey(static_cast<unsigned char>(kKeys[i % kKeys.size()]));
    player.Play(quimbel::ClipName(*row, set), moment);
    moments.push_back(moment);
  }
  std::this_thread::sleep_until(first + kCount * step + 400ms);
  const std::vector<std::int16_t> all = recorder.Samples();
  const std::vector<quimbel::HeardTone> tones = quimbel::FindTones(std::span(all).subspan(from));
  std::printf("%s.heard %zu/%d\n", name.c_str(), tones.size(), kCount);
  if (tones.size() != moments.size()) return;

  const double t0 = recorder.FirstSamplePlayed();
  const auto step_samples =
      static_cast<std::int64_t>(step.count()) * quimbel::kRecordingRate / 1000;
  std::vector<double> delays;
  std::int64_t worst = 0;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const double played =
        t0 + quimbel::Millis(static_cast<std::int64_t>(from) + quimbel::ClipStart(tones[i])) / 1000;
    delays.push_back((played - Seconds(moments[i])) * 1000);
    if (i == 0) continue;
    const std::int64_t error = tones[i].first - tones[i - 1].first - step_samples;
    if (std::llabs(error) > std::llabs(worst)) worst = error;
  }
  const std::int64_t drift = tones.back().first - tones.front().first - (kCount - 1) * step_samples;
  std::ranges::sort(delays);
  std::printf("%s.delay_median_ms %.1f\n%s.delay_min_ms %.1f\n%s.delay_max_ms %.1f\n", name.c_str(),
              delays[delays.size() / 2], name.c_str(), delays.front(), name.c_str(), delays.back());
  std::printf("%s.worst_ms %.3f\n%s.mean_ms %.3f\n%s.drift_ms %.3f\n", name.c_str(),
              quimbel::Millis(worst), name.c_str(), quimbel::Millis(drift) / (kCount - 1),
              name.c_str(), quimbel::Millis(drift));
  std::fflush(stdout);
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
    Pass(player, recorder, quimbel::ToneSet::Long, "long");
    Pass(player, recorder, quimbel::ToneSet::Short, "short");
    {
      const BusyCores busy;
      Pass(player, recorder, quimbel::ToneSet::Long, "long_loaded");
      Pass(player, recorder, quimbel::ToneSet::Short, "short_loaded");
    }
    recorder.Stop();
    std::this_thread::sleep_for(3s);  // the stream corks
    const double before = CpuMs();
    std::this_thread::sleep_for(10s);
    std::printf("idle_cpu_ms %.1f\n", CpuMs() - before);
  }
}
