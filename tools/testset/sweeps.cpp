/*
 * Holds the values each impairment is swept over and bundles them, with their steps, into the one
 * constant the header declares. The arrays have static storage, which the spans in kSweeps rely
 * on, since a span does not own its values.
 */
#include "tools/testset/sweeps.h"

namespace quimbel::testset {

namespace {

constexpr std::array kFrequencyPct{0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0};
constexpr std::array kToneMs{10.0, 14.0, 17.0, 20.0, 23.0, 26.0, 29.0, 32.0,
                             35.0, 38.0, 40.0, 43.0, 46.0, 50.0, 60.0};
constexpr std::array kPauseMs{3.0, 6.0, 10.0, 15.0, 20.0, 25.0, 30.0, 35.0, 40.0, 45.0, 50.0, 60.0};
constexpr std::array kTwistDb{-14.0, -12.0, -10.0, -9.0, -8.0, -6.0, -4.0, -2.0,
                              0.0,   2.0,   4.0,   5.0,  6.0,  8.0,  10.0};
constexpr std::array kLevelDbm0{-3.0,  -5.0,  -10.0, -15.0, -20.0, -24.0, -25.0, -29.0,
                                -30.0, -35.0, -40.0, -42.0, -45.0, -50.0, -55.0, -60.0};
constexpr std::array kSnrDb{40.0, 30.0, 24.0, 20.0, 18.0, 16.0, 15.0, 14.0, 12.0, 10.0, 8.0, 6.0};

}  // namespace

// Each second number is the smallest gap in its array and must follow any change there: tone_ms
// has 2.0 because of 38 to 40, twist_db 1.0 because of -10 to -9.
const Sweeps kSweeps{
    .frequency_pct = {kFrequencyPct, 0.5},
    .tone_ms = {kToneMs, 2.0},
    .pause_ms = {kPauseMs, 3.0},
    .twist_db = {kTwistDb, 1.0},
    .level_dbm0 = {kLevelDbm0, 1.0},
    .snr_db = {kSnrDb, 1.0},
};

}  // namespace quimbel::testset
