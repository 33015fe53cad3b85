// The samples of one test-set case at a chosen rate, from the key table's frequency
// pairs with the case's impairment applied.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "tools/testset/cases.h"

namespace quimbel::testset {

// Every file starts and ends with this much of no tone (noise, where there is noise).
inline constexpr int kLeadMs = 100;
inline constexpr int kTrailMs = 100;

// The level reference: a sine at full scale (a peak of 32768) is +3.14 dBm0, as in
// ITU-T G.711's A-law, so 0 dBm0 is a sine of peak 22827. G.711's mu-law puts its own
// full-scale sine, a peak of 8159 in 14 bits, at +3.17 dBm0.
inline constexpr double kFullScaleSineDbm0 = 3.14;
inline constexpr double kUlawFullScalePeak = 8159 * 4;
inline constexpr double kUlawFullScaleSineDbm0 = 3.17;
double PeakOfDbm0(double dbm0);

// The noise of a noise case is flat from 0 to 4000 Hz and has nothing above: a sum of
// equal sines, one at each frequency k x rate / N the file's N samples resolve in that
// band, each at a phase drawn from a generator seeded by the file's name. Over the
// whole file its power is exactly the sum of theirs, so the ratio of the tones' power
// to the noise's in 0-4000 Hz is the stated one at every rate, as is the ratio in any
// band, up to the count of frequencies in it.
inline constexpr double kNoiseTopHz = 4000;

// How many of the noise's frequencies lie in [low_hz, high_hz] for a file of that length.
std::int64_t NoiseFrequencies(std::int64_t samples, int rate, double low_hz, double high_hz);

// Signal to noise as receiver data sheets state it: the weaker tone's power over the
// noise's in 300-3400 Hz, in dB, for a noise case of that length.
double DataSheetSnrDb(const KeySignal& signal, std::int64_t samples, int rate);

// The case's samples, or a one-line refusal when one would reach beyond full scale:
// nothing is ever clipped or scaled. Tones start at the phase of half a sample and end
// abruptly.
std::variant<std::vector<std::int16_t>, std::string> Synthesize(const TestCase& test_case,
                                                                int rate);

// Where the i-th key's low tone starts, in samples from the file's start; its high tone
// starts the signal's delay later.
std::int64_t ToneStart(const KeySignal& signal, std::size_t i, int rate);

}  // namespace quimbel::testset
