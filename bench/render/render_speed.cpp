// Runs quimbel-render on renderings of 1,000, 40,000 and 1,000,000 steps and prints,
// for each, the time it took, how many times faster than the sound it makes, and the
// program's peak memory (VmHWM, as the kernel reports it to the parent).
// Usage: render_speed PATH/TO/quimbel-render [OUTPUT]   (OUTPUT: /dev/null by default)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "sounds/wav_format.h"
#include "tools/sequence_renderer.h"
#include "tools/wav_header.h"

namespace {

struct Rendering {
  int steps;
  int key_string_length;  // of "1234567890" repeated
  int passes;
};

struct Figures {
  bool ok = false;
  double seconds = 0;
  long peak_kb = 0;
};

std::u32string KeysOf(const Rendering& rendering) {
  std::u32string keys;
  while (std::ssize(keys) < rendering.key_string_length) keys += U"1234567890";
  keys.resize(static_cast<std::size_t>(rendering.key_string_length));
  return keys;
}

Figures Run(const std::string& program, const Rendering& rendering, const std::string& output) {
  const std::u32string wide = KeysOf(rendering);
  const std::string keys(wide.begin(), wide.end());  // ASCII digits
  const std::string passes = std::to_string(rendering.passes);
  std::vector<std::string> args{program,    "sequence", keys, "--tone", "100",
                                "--passes", passes,     "-o", output,   "--force"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Figures figures;
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return figures;
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  figures.peak_kb = usage.ru_maxrss;
  return figures;
}

double SoundSeconds(const Rendering& rendering) {
  const auto samples = quimbel::MeasureSequence(KeysOf(rendering), quimbel::ToneSet::Long,
                                                rendering.passes, quimbel::kMostWavSamples);
  return samples ? static_cast<double>(*samples) / quimbel::kClipSampleRate : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: render_speed PATH/TO/quimbel-render [OUTPUT]\n");
    return 2;
  }
  const std::string program = argv[1];
  const std::string output = argc > 2 ? argv[2] : "/dev/null";
  const std::vector<Rendering> renderings{
      {1000, 10, 100}, {40000, 400, 100}, {1000000, 1000, 1000}};
  std::printf("quimbel-render sequence --tone 100 -o %s\n", output.c_str());
  std::printf("%10s %12s %10s %14s %16s\n", "steps", "sound", "time", "x real time",
              "peak (VmHWM)");
  for (const Rendering& rendering : renderings) {
    const Figures figures = Run(program, rendering, output);
    if (!figures.ok) {
      std::printf("%10d  failed\n", rendering.steps);
      continue;
    }
    const double sound = SoundSeconds(rendering);
    std::printf("%10d %10.2f h %8.2f s %14.0f %13.1f MB\n", rendering.steps, sound / 3600,
                figures.seconds, sound / figures.seconds, figures.peak_kb / 1024.0);
  }
  return 0;
}
