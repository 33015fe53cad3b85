// The one clip player for tests: it sounds nothing and remembers every clip it was
// asked for, with the moment handed over and when the call came.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sequencer/clip_player.h"

namespace quimbel::testing {

class RecordingClipPlayer final : public ClipPlayer {
 public:
  struct Start {
    std::string clip;
    SteadyClock::time_point moment;  // as handed over
    SteadyClock::time_point called;  // on the real clock
    std::string seen;                // what `observe` returned during the call
  };

  void Play(std::string_view clip_name, SteadyClock::time_point moment) override {
    starts.push_back(
        {std::string(clip_name), moment, SteadyClock::now(), observe ? observe() : std::string()});
  }

  void Plan(SteadyClock::time_point from, SteadyClock::time_point until,
            std::span<const PlannedStart> starts) override {
    plans.push_back({from, until, {starts.begin(), starts.end()}});
  }

  std::vector<std::string> Clips() const {
    std::vector<std::string> clips;
    for (const Start& start : starts) clips.push_back(start.clip);
    return clips;
  }

  // Optional: run inside every call, to note what the caller shows at that moment or
  // to hold the caller up.
  std::function<std::string()> observe;
  std::vector<Start> starts;
  struct Planned {
    SteadyClock::time_point from;
    SteadyClock::time_point until;
    std::vector<PlannedStart> starts;
  };
  std::vector<Planned> plans;
};

}  // namespace quimbel::testing
