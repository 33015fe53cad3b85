// The sound service made late: made once, by Open() or by the first clip, and every
// clip reaches it with its moment.
#include "sounds/deferred_clip_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_clip_player.h"

namespace quimbel {
namespace {

using testing::RecordingClipPlayer;

struct Made {
  int services = 0;
  RecordingClipPlayer* last = nullptr;
};

DeferredClipPlayer::Factory MakeRecorder(Made& made) {
  return [&made] {
    auto player = std::make_unique<RecordingClipPlayer>();
    ++made.services;
    made.last = player.get();
    return player;
  };
}

const SteadyClock::time_point kAt{std::chrono::milliseconds(1234)};

TEST(DeferredClipPlayer, OpenMakesTheServiceOnce) {
  Made made;
  DeferredClipPlayer player(MakeRecorder(made));
  EXPECT_EQ(made.services, 0);
  player.Open();
  player.Open();
  player.Play("S1", kAt);
  EXPECT_EQ(made.services, 1);
  EXPECT_EQ(made.last->Clips(), std::vector<std::string>{"S1"});
  EXPECT_EQ(made.last->starts.front().moment, kAt);
}

TEST(DeferredClipPlayer, AClipBeforeOpenIsPlayed) {
  Made made;
  DeferredClipPlayer player(MakeRecorder(made));
  player.Play("KS5", kAt);
  player.Open();
  player.Play("S5", kAt);
  EXPECT_EQ(made.services, 1);
  EXPECT_EQ(made.last->Clips(), (std::vector<std::string>{"KS5", "S5"}));
}

}  // namespace
}  // namespace quimbel
