/*
 * Turns a seed into a repeatable stream of 64-bit values and shapes it into uniform and Gaussian
 * numbers. The constructor spreads the seed over the state, Next() steps that state, and Uniform()
 * and Gaussian() draw through it, so results depend on the order of all calls. SeedOf makes such a
 * seed from a text.
 */
#include "tools/testset/prng.h"

#include <cmath>
#include <numbers>

namespace quimbel::testset {

namespace {

std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

// SplitMix64 advances `seed` at each call and maps different inputs to different outputs, so the
// words are distinct. The state is thus never all zero, from which Next() could not get away.
Prng::Prng(std::uint64_t seed) {
  for (std::uint64_t& word : state_) word = SplitMix64(seed);
}

std::uint64_t Prng::Next() {
  const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

double Prng::Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

// Two uniform draws give two values: the cosine one is returned and the sine one kept, so every
// second call draws nothing.
double Prng::Gaussian() {
  if (has_spare_) {
    has_spare_ = false;
    return spare_;
  }
  // 1 - Uniform() lies in (0, 1], so the logarithm is finite.
  const double radius = std::sqrt(-2.0 * std::log(1.0 - Uniform()));
  const double angle = 2.0 * std::numbers::pi * Uniform();
  spare_ = radius * std::sin(angle);
  has_spare_ = true;
  return radius * std::cos(angle);
}

std::uint64_t SeedOf(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::uint64_t SeedOf(std::string_view text, std::uint64_t seed) {
  // SplitMix64 does not map 0 to 0, so without this case a seed of 0 would alter the text's hash.
  if (seed == 0) return SeedOf(text);
  std::uint64_t mixed = seed;
  return SeedOf(text) ^ SplitMix64(mixed);
}

}  // namespace quimbel::testset
