// The samples of one test-set case at a chosen rate, from the key table's frequency
// pairs with the case's impairment applied.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/testset/cases.h"

namespace quimbel::testset {

// Every file starts and ends with this much of no tone (noise, where there is noise).
inline constexpr int kLeadMs = 100;
inline constexpr int kTrailMs = 100;

// The level reference: a sine at full scale (a peak of 32768) is +3.14 dBm0, as in
// ITU-T G.711's mu-law, so 0 dBm0 is a sine of peak 22763.
inline constexpr double kFullScaleSineDbm0 = 3.14;
double PeakOfDbm0(double dbm0);

// White noise, seeded by the file's name, is scaled so that the 0-4000 Hz band holds the stated
// ratio at every rate: its whole power is the tones' power / 10^(SNR/10) x rate / 8000, exactly,
// over the whole file.
inline constexpr int kNoiseBandRate = 8000;

// The case's samples. Tones start at the phase of half a sample and end abruptly.
std::vector<std::int16_t> Synthesize(const TestCase& test_case, int rate);

// Where the i-th key's low tone starts, in samples from the file's start; its high tone
// starts the signal's delay later.
std::int64_t ToneStart(const KeySignal& signal, std::size_t i, int rate);

}  // namespace quimbel::testset
