// Pseudo-random numbers of our own, so that the noise of a test set is the same on
// every machine and with every standard library: xoshiro256** seeded through SplitMix64
// (Blackman and Vigna), Gaussian values by the Box-Muller transform.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quimbel::testset {

class Prng {
 public:
  explicit Prng(std::uint64_t seed);

  std::uint64_t Next();
  // In [0, 1), with 53 random bits.
  double Uniform();
  // Mean 0, variance 1.
  double Gaussian();

 private:
  std::array<std::uint64_t, 4> state_{};
  double spare_ = 0;
  bool has_spare_ = false;
};

// A seed that depends only on the text (64-bit FNV-1a), so that a case's noise does not
// change when other cases are added.
std::uint64_t SeedOf(std::string_view text);

// The same, with a set's seed mixed in; a seed of 0 leaves the text's own.
std::uint64_t SeedOf(std::string_view text, std::uint64_t seed);

}  // namespace quimbel::testset
