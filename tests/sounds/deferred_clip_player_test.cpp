// The sound service made late: made once, by Open() or by the first clip, and every
// clip reaches it.
#include "sounds/deferred_clip_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quimbel {
namespace {

struct Made {
  int services = 0;
  std::vector<std::string> played;
};

class Recorder final : public ClipPlayer {
 public:
  explicit Recorder(Made& made) : made_(made) { ++made_.services; }
  void Play(std::string_view clip_name) override { made_.played.emplace_back(clip_name); }

 private:
  Made& made_;
};

DeferredClipPlayer::Factory MakeRecorder(Made& made) {
  return [&made] { return std::make_unique<Recorder>(made); };
}

TEST(DeferredClipPlayer, OpenMakesTheServiceOnce) {
  Made made;
  DeferredClipPlayer player(MakeRecorder(made));
  EXPECT_EQ(made.services, 0);
  player.Open();
  player.Open();
  player.Play("S1");
  EXPECT_EQ(made.services, 1);
  EXPECT_EQ(made.played, std::vector<std::string>{"S1"});
}

TEST(DeferredClipPlayer, AClipBeforeOpenIsPlayed) {
  Made made;
  DeferredClipPlayer player(MakeRecorder(made));
  player.Play("KS5");
  player.Open();
  player.Play("S5");
  EXPECT_EQ(made.services, 1);
  EXPECT_EQ(made.played, (std::vector<std::string>{"KS5", "S5"}));
}

}  // namespace
}  // namespace quimbel
