// A speech-like sound with no key in it, for talk-off: voiced vowels from a formant
// synthesiser (a glottal pulse train through three resonators), with pitch movement,
// jitter and breath noise between the syllables. Its harmonics sweep across both DTMF
// groups, as a voice does, but never hold two of them alone.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "tools/testset/prng.h"

namespace quimbel::testset {

struct Voice {
  double pitch_hz;          // at the start of the utterance
  double formant_scale;     // 1 for a man's vocal tract, about 1.17 for a woman's
  std::string_view vowels;  // one syllable each, from "aeiou"
};

inline constexpr std::array<Voice, 4> kVoices{{
    {110, 1.0, "aieouai"},
    {140, 1.0, "oeaiuea"},
    {210, 1.17, "iauoeio"},
    {250, 1.17, "euaoiau"},
}};

// The utterance at `rate` samples per second, its RMS over the whole sound `rms`.
std::vector<double> SpeechLike(const Voice& voice, int rate, double rms, Prng& prng);

}  // namespace quimbel::testset
