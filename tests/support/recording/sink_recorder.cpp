// Records the monitor of the null sink "cap" as raw s16le mono into OUT.raw, and keeps
// OUT.t0 holding the wall-clock time (seconds since the epoch, like bash's
// EPOCHREALTIME) at which the first recorded sample was played, by the server's
// account (see monitor_time.h). OUT.t0-arrival holds the older estimate from when the
// blocks arrived, for comparison. Runs until killed.
#include <pulse/simple.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "monitor_time.h"
#include "tones_heard.h"

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void WriteTime(const std::string& path, double t) {
  const std::string partial = path + ".part";
  {
    std::ofstream out(partial);
    out.precision(6);
    out << std::fixed << t << '\n';
  }
  std::rename(partial.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sink_recorder OUT.raw OUT.t0\n");
    return 2;
  }
  const pa_sample_spec spec{PA_SAMPLE_S16LE, quimbel::kRecordingRate, 1};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.fragsize = quimbel::kMonitorChunk * 2;
  pa_simple* simple = pa_simple_new(nullptr, "bench-recorder", PA_STREAM_RECORD, "cap.monitor",
                                    "monitor", &spec, nullptr, &attr, nullptr);
  if (simple == nullptr) {
    std::fprintf(stderr, "sink_recorder: no monitor cap.monitor\n");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  std::vector<std::int16_t> chunk(quimbel::kMonitorChunk);
  std::uint64_t recorded = 0;
  quimbel::MonitorTime played;
  double arrival_t0 = 1e300;
  while (pa_simple_read(simple, chunk.data(), chunk.size() * 2, nullptr) >= 0) {
    const double arrived = Now();
    std::fwrite(chunk.data(), 2, chunk.size(), out);
    std::fflush(out);
    recorded += chunk.size();
    if (played.Add(simple, recorded, Now(), quimbel::kRecordingRate) &&
        (played.Count() < 200 || played.Count() % 200 == 0)) {
      WriteTime(argv[2], played.FirstSamplePlayed());
    }
    const double estimate = arrived - static_cast<double>(recorded) / quimbel::kRecordingRate;
    if (estimate < arrival_t0 - 1e-4) {
      arrival_t0 = estimate;
      WriteTime(std::string(argv[2]) + "-arrival", arrival_t0);
    }
  }
  pa_simple_free(simple);
  return 0;
}
