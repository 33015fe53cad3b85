// Builds one tone clip, a complete RIFF/WAVE image, by the fixed generation rule:
// 16-bit PCM mono at 8000 Hz; 50 ms of silence, the key's two-frequency tone with a
// linear ramp at each end, 50 ms of silence.
#pragma once

#include <cstdint>
#include <vector>

#include "sequencer/key_table.h"
#include "sounds/wav_format.h"

namespace quimbel {

inline constexpr int kSilenceSamples = 400;

// Samples of tone in a clip of the set, and of each of its ramps.
int ToneSamples(ToneSet set);
int RampSamples(ToneSet set);

std::vector<std::uint8_t> GenerateClip(int low_hz, int high_hz, ToneSet set);

}  // namespace quimbel
