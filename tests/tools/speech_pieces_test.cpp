// A user's speech brought to a talker's level and cut into talk-off pieces.
#include "tools/testset/speech_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/testset/synthesis.h"

namespace quimbel::testset {
namespace {

// One second of a tone, then `silence` seconds of nothing.
std::vector<double> ToneThenSilence(double peak, double silence, int rate) {
  std::vector<double> x(static_cast<std::size_t>((1 + silence) * rate));
  for (int n = 0; n < rate; ++n) x[static_cast<std::size_t>(n)] = peak * std::sin(0.3 * n);
  return x;
}

TEST(SpeechPieces, BringTheSpeechToTheLevelAskedUnlessItWouldClip) {
  const std::vector<double> x = ToneThenSilence(1000, 1, 8000);
  const Leveled quiet = LevelTo(x, 8000, -15);
  EXPECT_NEAR(quiet.gain * std::sqrt(ActivePower(x, 8000)), PeakOfDbm0(-15) / std::sqrt(2.0), 1e-6);
  EXPECT_DOUBLE_EQ(quiet.dbm0, -15);
  // A loud click on top: the gain stops where the click would reach full scale.
  std::vector<double> clicked = x;
  clicked[100] = 20000;
  const Leveled held = LevelTo(clicked, 8000, -15);
  EXPECT_NEAR(held.gain * 20000, 32767, 1e-6);
  EXPECT_LT(held.dbm0, -15);
  const double zero_dbm0_power = PeakOfDbm0(0) * PeakOfDbm0(0) / 2;
  EXPECT_NEAR(held.dbm0,
              10 * std::log10(held.gain * held.gain * ActivePower(clicked, 8000) / zero_dbm0_power),
              0.01);
  EXPECT_EQ(LevelTo(std::vector<double>(800), 8000, -15).gain, 0);
}

TEST(SpeechPieces, CutWholePiecesAndJoinAShortRestToTheLast) {
  const struct {
    std::size_t samples;
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
  } table[] = {
      {0, {}},
      {5000, {{0, 5000}}},
      {80000, {{0, 80000}}},
      {80001, {{0, 80001}}},
      {167999, {{0, 80000}, {80000, 167999}}},
      {168000, {{0, 80000}, {80000, 160000}, {160000, 168000}}},
  };
  for (const auto& row : table) {
    std::vector<std::pair<std::size_t, std::size_t>> cut;
    for (const Piece& p : CutIntoPieces(row.samples, 8000, 10, 1)) cut.emplace_back(p.first, p.end);
    EXPECT_EQ(cut, row.pieces) << row.samples;
  }
}

}  // namespace
}  // namespace quimbel::testset
