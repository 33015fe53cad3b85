// A user's speech made into talk-off cases: brought to the level of a talker on a line
// and cut into pieces short enough for any decoder to take one at a time.
#pragma once

#include <span>
#include <vector>

namespace quimbel::testset {

// The active speech level of ITU-T P.56 method B (speech_level.h) of the whole of `x`, as
// a mean power: pauses between words longer than its hangover do not count. Zero for
// silence.
double ActivePower(std::span<const double> x, int rate);

// The factor that brings the speech's active level to `dbm0`, or lower where that
// would clip (the returned level is then below the one asked for).
struct Leveled {
  double gain = 0;
  double dbm0 = 0;  // the active level reached
};
Leveled LevelTo(std::span<const double> x, int rate, double dbm0);

// Consecutive pieces of at most `piece_seconds` each: [first, end) sample indices. A
// last piece shorter than `shortest_seconds` joins the one before it.
struct Piece {
  std::size_t first = 0;
  std::size_t end = 0;
};
std::vector<Piece> CutIntoPieces(std::size_t samples, int rate, double piece_seconds,
                                 double shortest_seconds);

}  // namespace quimbel::testset
