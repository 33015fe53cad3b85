// One long random run of the sequence player in simulated time: clicks, typing,
// pasting, deleting, " OK ", Button18, the two choices and the passing of time, checked
// against the reference model and the player's invariants after every event and tick.
#pragma once

#include <cstdint>
#include <string>

namespace quimbel::testing {

// How often the run reached the situations worth reaching.
struct ModelCoverage {
  int sounding_steps = 0;
  int silent_steps = 0;
  int passes_ended = 0;
  int repeat_waits = 0;
  int overlaps = 0;
  int stops = 0;
  int clears = 0;
  int events_held_by_wait = 0;
  int shortened_below_position = 0;
};

struct ModelRunResult {
  std::string failure;  // empty when every check held; else what broke and the events before
  ModelCoverage coverage;
};

ModelRunResult RunRandomSession(std::uint64_t seed, int events);

}  // namespace quimbel::testing
