// Plays a key string through the sound service at the player's cadence: one key every
// 200 ms for the Long set, every 100 ms for the Short set, each call made at its
// key's moment, however late this thread wakes for it.
// Usage: play_keys KEYS long|short [LEAD_MS]
// LEAD_MS (default 500) gives the service time to connect before the first key.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <thread>

#include "sequencer/key_table.h"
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
  auto moment = quimbel::SteadyClock::now() + lead;
  for (const char key : keys) {
    std::this_thread::sleep_until(moment);
    if (const quimbel::KeyRow* row = quimbel::FindKey(static_cast<unsigned char>(key))) {
      player.Play(quimbel::ClipName(*row, set), moment);
    }
    moment += cadence;
  }
  // Let the last clip play out.
  std::this_thread::sleep_until(moment + milliseconds(300));
}
