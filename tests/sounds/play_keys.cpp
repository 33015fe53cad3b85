// Plays a key string through the sound service at the player's cadence: one key every
// 200 ms for the Long set, every 100 ms for the Short set, each call made at its
// key's moment, however late this thread wakes for it, and each followed by the plan
// of the keys to come, as the player hands it over.
// Usage: play_keys KEYS long|short [LEAD_MS]
// LEAD_MS (default 500) gives the service time to connect before the first key.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <thread>
#include <vector>

#include "sequencer/key_table.h"
#include "sequencer/step_planner.h"
#include "sounds/pulse_clip_player.h"

int main(int argc, char** argv) {
  using namespace std::chrono;
  if (argc < 3 || (std::string_view(argv[2]) != "long" && std::string_view(argv[2]) != "short")) {
    std::cerr << "usage: play_keys KEYS long|short [LEAD_MS]\n";
    return 2;
  }
  const std::string_view keys = argv[1];
  const auto set =
      std::string_view(argv[2]) == "long" ? quimbel::ToneSet::Long : quimbel::ToneSet::Short;
  const milliseconds lead(argc > 3 ? std::atoi(argv[3]) : 500);
  const milliseconds cadence(set == quimbel::ToneSet::Long ? 200 : 100);

  quimbel::PulseClipPlayer player;
  const auto first = quimbel::SteadyClock::now() + lead;
  const auto moment_of = [&](std::size_t i) { return first + static_cast<int>(i) * cadence; };
  // The keys after `next` and up to the plan's length after `from`.
  const auto plan = [&](std::size_t next, quimbel::SteadyClock::time_point from) {
    std::vector<quimbel::PlannedStart> coming;
    for (std::size_t j = next; j < keys.size() && moment_of(j) - from <= quimbel::kPlanAhead; ++j) {
      if (const quimbel::KeyRow* row = quimbel::FindKey(static_cast<unsigned char>(keys[j]))) {
        coming.push_back({quimbel::ClipName(*row, set), moment_of(j)});
      }
    }
    player.Plan(from, from + quimbel::kPlanAhead, coming);
  };
  plan(0, quimbel::SteadyClock::now());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto moment = moment_of(i);
    std::this_thread::sleep_until(moment);
    if (const quimbel::KeyRow* row = quimbel::FindKey(static_cast<unsigned char>(keys[i]))) {
      player.Play(quimbel::ClipName(*row, set), moment);
    }
    plan(i + 1, moment);
  }
  // Let the last clip play out.
  std::this_thread::sleep_until(moment_of(keys.size()) + milliseconds(300));
}
