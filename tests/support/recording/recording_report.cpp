// Reads a raw recording of the sink and prints what the tests and benchmarks look at,
// as "name value" lines.
//
//   recording_report tones RAW
//     Each tone: the recorded sample where its clip began, its key and its set.
//   recording_report intervals RAW
//     How far the intervals between key starts stray from their nominal lengths. Each
//     interval counts as a step or a repeat gap of the set of the key before it,
//     whichever nominal is nearer. Errors in ms and in recorded samples; the drift is
//     the last key's error counted from the first; the least step error (negative
//     when a key came before its full step) and the shortest tone.
//   recording_report delays RAW T0 STAMP...
//     T0 is when the recording's first sample was played and each STAMP an instant,
//     both in seconds since the epoch: the delay from each stamp to the first sample of
//     the clip heard next, or negative when that clip began up to 50 ms before it (a
//     stamp read after the event that started the clip).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tones_heard.h"

namespace {

using quimbel::HeardTone;

struct ErrorStats {
  int count = 0;
  std::int64_t worst = 0;  // in recorded samples
  std::int64_t sum = 0;
  std::int64_t least = 0;
  void Add(std::int64_t error) {
    least = count == 0 ? error : std::min(least, error);
    ++count;
    sum += error;
    if (std::llabs(error) > std::llabs(worst)) worst = error;
  }
  void Print(const char* name) const {
    std::printf("%s_count %d\n", name, count);
    if (count == 0) return;
    std::printf("%s_worst_samples %lld\n%s_worst_ms %.3f\n%s_mean_ms %.3f\n", name,
                static_cast<long long>(worst), name, quimbel::Millis(worst), name,
                quimbel::Millis(sum) / count);
    std::printf("%s_least_samples %lld\n", name, static_cast<long long>(least));
  }
};

int Tones(const std::vector<HeardTone>& tones) {
  for (const HeardTone& tone : tones) {
    std::printf("%lld %c %s\n", static_cast<long long>(quimbel::ClipStart(tone)),
                tone.key == 0 ? '?' : tone.key,
                tone.set == quimbel::ToneSet::Long ? "long" : "short");
  }
  return 0;
}

int Intervals(const std::vector<HeardTone>& tones) {
  ErrorStats steps;
  ErrorStats repeats;
  std::string keys;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    keys += tones[i].key == 0 ? '?' : tones[i].key;
    if (i == 0) continue;
    const std::int64_t interval = tones[i].first - tones[i - 1].first;
    const auto step =
        std::llround(quimbel::StepMs(tones[i - 1].set) * quimbel::kRecordingRate / 1000);
    const auto repeat =
        std::llround(quimbel::RepeatMs(tones[i - 1].set) * quimbel::kRecordingRate / 1000);
    if (std::llabs(interval - repeat) < std::llabs(interval - step)) {
      repeats.Add(interval - repeat);
    } else {
      steps.Add(interval - step);
    }
  }
  std::printf("onsets %zu\nkeys %s\n", tones.size(), keys.empty() ? "-" : keys.c_str());
  if (!tones.empty()) {
    const auto shortest =
        std::ranges::min(tones, {}, [](const HeardTone& t) { return t.end - t.first; });
    std::printf("tone_shortest_ms %.3f\n", quimbel::Millis(shortest.end - shortest.first));
  }
  steps.Print("step");
  repeats.Print("repeat");
  if (tones.size() > 1) {
    const std::int64_t drift = steps.sum + repeats.sum;
    std::printf("drift_samples %lld\ndrift_ms %.3f\n", static_cast<long long>(drift),
                quimbel::Millis(drift));
  }
  return 0;
}

// How long after the event a stamp may be read, in seconds.
constexpr double kStampLate = 0.05;

int Delays(const std::vector<HeardTone>& tones, double t0, const std::vector<double>& stamps) {
  std::vector<double> delays;
  for (const double stamp : stamps) {
    // A stamp read after the click was sent can come a little after the clip began.
    const auto heard = std::ranges::find_if(tones, [&](const HeardTone& tone) {
      return t0 + quimbel::Millis(quimbel::ClipStart(tone)) / 1000.0 >= stamp - kStampLate;
    });
    if (heard == tones.end()) continue;
    const double delay_ms = (t0 - stamp) * 1000.0 + quimbel::Millis(quimbel::ClipStart(*heard));
    if (delay_ms < 1000) delays.push_back(delay_ms);
  }
  std::printf("heard %zu\nof %zu\n", delays.size(), stamps.size());
  if (delays.empty()) return 0;
  std::ranges::sort(delays);
  std::printf("median_ms %.1f\nmin_ms %.1f\nmax_ms %.1f\n", delays[delays.size() / 2],
              delays.front(), delays.back());
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string command = argc > 2 ? argv[1] : "";
  if (command == "tones" && argc == 3)
    return Tones(quimbel::FindTones(quimbel::ReadRecording(argv[2])));
  if (command == "intervals" && argc == 3)
    return Intervals(quimbel::FindTones(quimbel::ReadRecording(argv[2])));
  if (command == "delays" && argc >= 4) {
    std::vector<double> stamps;
    for (int i = 4; i < argc; ++i) stamps.push_back(std::atof(argv[i]));
    return Delays(quimbel::FindTones(quimbel::ReadRecording(argv[2])), std::atof(argv[3]), stamps);
  }
  std::fprintf(stderr,
               "usage: recording_report tones RAW\n"
               "       recording_report intervals RAW\n"
               "       recording_report delays RAW T0 STAMP...\n");
  return 2;
}
