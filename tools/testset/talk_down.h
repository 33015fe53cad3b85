// Talk-down: keys under a user's speech, the speech as loud over the key as a stated
// ratio, to find whether a decoder still hears keys a talker speaks over.
#pragma once

#include <span>
#include <vector>

#include "tools/testset/speech_pieces.h"

namespace quimbel::testset {

// The speech-to-tone ratios of the talk-down cases, dB: the speech's mean power over the
// key's (both tones) while the key sounds. From speech well under the key to speech as
// strong as it and beyond, where talk-down begins to matter.
inline constexpr double kSpeechToToneDb[] = {-20, -15, -10, -5, 0, 5, 10};
inline constexpr double kSpeechToToneStepDb = 5;

// The stretch of `length` samples within the piece (all of it, if shorter) whose
// samples [key_first, key_end), counted from the stretch's start, hold the most energy,
// on a grid of 10 ms: so that the key goes under speech rather than under a pause.
Piece LoudestStretch(std::span<const double> speech, Piece piece, int rate, std::size_t length,
                     Piece key);

// `keys` (the key signal's samples, as long as the speech; the key sounding over the
// samples `key`) with the speech added at the ratio asked over the key's span. Where the
// sum would pass full scale, keys and speech are lowered together, by `key_gain_db`, so
// the ratio holds and nothing clips. Empty samples when the speech is silent over the key.
struct Mixed {
  std::vector<double> samples;
  double key_gain_db = 0;  // 0, or below where full scale held the mix back
};
Mixed UnderSpeech(std::span<const double> speech, std::span<const double> keys, Piece key,
                  double key_power, double ratio_db);

}  // namespace quimbel::testset
