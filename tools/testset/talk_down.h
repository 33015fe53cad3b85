// Talk-down: keys under a user's speech, the speech as loud over the keys as a stated
// ratio, to find whether a decoder still hears keys a talker speaks over.
#pragma once

#include <span>
#include <vector>

#include "tools/testset/speech_pieces.h"

namespace quimbel::testset {

// The speech-to-tone ratios of the talk-down cases, dB: the speech's active power over
// the key's (both tones) while it sounds.
inline constexpr double kSpeechToToneDb[] = {-20, -15, -10, -5};
inline constexpr double kSpeechToToneStepDb = 5;

// The stretch of `seconds` within the piece (all of it, if shorter) with the most
// energy, on a grid of a tenth of a second, so that keys go under speech
// rather than under a pause.
Piece LoudestStretch(std::span<const double> speech, Piece piece, int rate, double seconds);

// `keys` (the key signal's samples, as long as the speech) with the speech added at the
// ratio asked, or at the highest below it at which no sample passes full scale.
struct Mixed {
  std::vector<double> samples;
  double ratio_db = 0;  // the ratio reached
};
Mixed UnderSpeech(std::span<const double> speech, std::span<const double> keys, double key_power,
                  int rate, double ratio_db);

}  // namespace quimbel::testset
