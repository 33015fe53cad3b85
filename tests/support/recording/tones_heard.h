// What a recording of the sink holds: the tones of our clips, each found to the
// recorded sample and named by its key and tone set. Recordings are raw S16LE mono at
// kRecordingRate, as the tests and benchmarks take them from the null sink's monitor.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sequencer/key_table.h"

namespace quimbel {

inline constexpr int kRecordingRate = 48000;

// Recorded samples per clip sample.
inline constexpr int kUpsampling = kRecordingRate / 8000;

struct HeardTone {
  std::int64_t first;  // recorded sample where the clip's first tone sample sounds
  std::int64_t end;    // just after the last loud sample, to the millisecond
  int low_hz;          // the strongest of the four low DTMF frequencies
  int high_hz;
  bool clean;   // both frequencies far above every other DTMF frequency
  char key;     // 0 when the pair is no key
  ToneSet set;  // the set whose clip matches the tone's beginning best
};

// A recording as the tests keep it, in a file; empty if there is none.
std::vector<std::int16_t> ReadRecording(const char* path);

// Stretches of sound split by at least 2 ms of quiet, with their beginnings matched
// against our clips to the sample.
std::vector<HeardTone> FindTones(std::span<const std::int16_t> samples);

// The recorded sample where a tone's clip began: its leading silence before the tone.
std::int64_t ClipStart(const HeardTone& tone);

// Whether every sample from `from_ms` on is exactly 0: nothing at all was heard.
bool SilentFrom(std::span<const std::int16_t> samples, double from_ms);

// The nominal time from one key start to the next in a pass after a key of this set
// (two timer intervals), and from the last key start of a pass to the first of the
// next (the 500 ms wait and one interval).
double StepMs(ToneSet set);
double RepeatMs(ToneSet set);

double Millis(std::int64_t samples);

}  // namespace quimbel
