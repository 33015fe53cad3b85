// Reads a raw recording of the sink (s16le mono 48 kHz) and prints, as "name value"
// lines, either how far the intervals between tone onsets stray from their nominal
// lengths, or the delay from given instants to the tone heard after each.
//
//   onset_report intervals RAW STEP_MS REPEAT_MS
//     Each interval counts as a step or as a repeat gap, whichever nominal is nearer.
//   onset_report delays RAW T0 STAMP...
//     T0 is when the recording's first sample was played and each STAMP an instant,
//     both in seconds since the epoch. The clips begin with 50 ms of silence, which is
//     subtracted: the delay runs to where the clip's first sample was played.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "onsets.h"

namespace {

constexpr double kLeadingSilenceMs = 50;

std::vector<std::int16_t> ReadRaw(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
  return samples;
}

double Ms(std::size_t samples) { return static_cast<double>(samples) * 1000.0 / 48000.0; }

struct ErrorStats {
  int count = 0;
  double worst = 0;
  double sum = 0;
  void Add(double error) {
    ++count;
    sum += error;
    if (std::abs(error) > std::abs(worst)) worst = error;
  }
  void Print(const char* name) const {
    std::printf("%s_count %d\n", name, count);
    if (count == 0) return;
    std::printf("%s_worst_ms %.2f\n%s_mean_ms %.2f\n", name, worst, name, sum / count);
  }
};

int Intervals(const std::vector<std::size_t>& onsets, double step_ms, double repeat_ms) {
  ErrorStats steps;
  ErrorStats repeats;
  for (std::size_t i = 1; i < onsets.size(); ++i) {
    const double interval = Ms(onsets[i] - onsets[i - 1]);
    if (std::abs(interval - repeat_ms) < std::abs(interval - step_ms)) {
      repeats.Add(interval - repeat_ms);
    } else {
      steps.Add(interval - step_ms);
    }
  }
  std::printf("onsets %zu\n", onsets.size());
  steps.Print("step");
  repeats.Print("repeat");
  return 0;
}

int Delays(const std::vector<std::size_t>& onsets, double t0, const std::vector<double>& stamps) {
  std::vector<double> delays;
  for (const double stamp : stamps) {
    const auto heard = std::ranges::find_if(
        onsets, [&](std::size_t onset) { return t0 + Ms(onset) / 1000.0 >= stamp; });
    if (heard == onsets.end()) continue;
    const double delay_ms = (t0 - stamp) * 1000.0 + Ms(*heard) - kLeadingSilenceMs;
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
  if (command == "intervals" && argc == 5) {
    return Intervals(quimbel::FindOnsets(ReadRaw(argv[2])), std::atof(argv[3]), std::atof(argv[4]));
  }
  if (command == "delays" && argc >= 4) {
    std::vector<double> stamps;
    for (int i = 4; i < argc; ++i) stamps.push_back(std::atof(argv[i]));
    return Delays(quimbel::FindOnsets(ReadRaw(argv[2])), std::atof(argv[3]), stamps);
  }
  std::fprintf(stderr,
               "usage: onset_report intervals RAW STEP_MS REPEAT_MS\n"
               "       onset_report delays RAW T0 STAMP...\n");
  return 2;
}
