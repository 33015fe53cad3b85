// The player held up in simulated time, heard through the stream schedule the sound
// service writes ahead: a stall of the window's thread shorter than the plan (less one
// step) leaves every key on the nominal grid to the 8 kHz sample, at the repeat as
// mid-pass, even when the stall lands on the last key's step or inside the 500 ms wait.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sequencer/headless_window.h"
#include "sequencer/sequence_player.h"
#include "sequencer/virtual_event_loop.h"
#include "sounds/clip_set.h"
#include "sounds/stream_schedule.h"
#include "sounds/wav_format.h"
#include "support/forwarding_window.h"
#include "support/virtual_event_loop_test_access.h"

namespace quimbel {
namespace {

constexpr std::int64_t kSamplesPerMs = kClipSampleRate / 1000;
// As the service places a clip: a lead after its moment; and what it can still
// change: beyond a sink's block and a write's way to the server from the clock.
constexpr Millis kLeadMs = 30;
constexpr Millis kReachMs = 12;

// The sound service in simulated time: the stream position of a moment is its
// millisecond times 8, the thread hands each start and plan over as the loop's clock
// reads when it is made, and what the sink has taken is heard and forgotten.
class ScheduledClipPlayer final : public ClipPlayer {
 public:
  explicit ScheduledClipPlayer(const VirtualEventLoop& loop) : loop_(loop) {}

  void Play(std::string_view clip_name, SteadyClock::time_point moment) override {
    schedule_.Start(SamplesOf(clip_name), Timed(moment), Soonest());
    Taken();
  }
  void Plan(SteadyClock::time_point from, SteadyClock::time_point until,
            std::span<const PlannedStart> starts) override {
    std::vector<StreamSchedule::Planned> planned;
    for (const PlannedStart& start : starts) {
      planned.push_back({SamplesOf(start.clip_name), Timed(start.moment)});
    }
    schedule_.Plan(Micros(from), Micros(until), planned, Soonest());
    Taken();
  }

  // The first sample of every clip heard, and of those the plan still holds, in order.
  std::vector<std::int64_t> Heard() const {
    std::vector<std::int64_t> firsts = heard_;
    for (const ClipTimeline::Clip& clip : schedule_.Timeline().Clips()) {
      if (firsts.empty() || clip.first > firsts.back()) firsts.push_back(clip.first);
    }
    return firsts;
  }

 private:
  static std::int64_t Micros(SteadyClock::time_point at) {
    return std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
  }
  static ClipTimeline::Samples SamplesOf(std::string_view clip_name) {
    return FindClip(clip_name).subspan(kWavHeaderBytes);
  }
  static StreamSchedule::Timed Timed(SteadyClock::time_point moment) {
    return {Micros(moment), (MillisOf(moment) + kLeadMs) * kSamplesPerMs};
  }
  std::int64_t Soonest() const { return (loop_.Now() + kReachMs) * kSamplesPerMs; }
  // A clip the sink has begun is heard, whatever comes after; one it has played out is
  // forgotten, as the service forgets it.
  void Taken() {
    for (const ClipTimeline::Clip& clip : schedule_.Timeline().Clips()) {
      if (clip.first < Soonest() && (heard_.empty() || clip.first > heard_.back())) {
        heard_.push_back(clip.first);
      }
    }
    schedule_.ForgetBefore(Soonest());
  }

  const VirtualEventLoop& loop_;
  StreamSchedule schedule_;
  std::vector<std::int64_t> heard_;
};

// The window's thread held from `at` for `length`, wherever that lands: between
// handlers, or inside the repeat's wait, which then ends when the thread runs again.
struct Stall {
  Millis at;
  Millis length;
};

class StalledWindow final : public testing::ForwardingWindow {
 public:
  StalledWindow(VirtualEventLoop& loop, HeadlessWindow& window, Stall stall)
      : ForwardingWindow(window), loop_(loop), stall_(stall) {
    loop_.Post(stall_.at, [this] { HoldUntil(stall_.at + stall_.length); });
  }

  void BlockingWait(int milliseconds) override {
    const Millis began = loop_.Now();
    ForwardingWindow::BlockingWait(milliseconds);
    if (stall_.at >= began && stall_.at < loop_.Now()) HoldUntil(stall_.at + stall_.length);
  }

 private:
  void HoldUntil(Millis end) {
    if (held_) return;
    held_ = true;
    if (end > loop_.Now()) VirtualEventLoopTestAccess::Busy(loop_, end - loop_.Now());
  }

  VirtualEventLoop& loop_;
  Stall stall_;
  bool held_ = false;
};

struct StallCase {
  const char* name;
  bool long_tones;
  Millis into;  // after the first pass's last key's moment the stall begins
  Millis length;
};

void PrintTo(const StallCase& c, std::ostream* out) { *out << c.name; }

class RepeatStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(RepeatStall, EveryKeyIsHeardOnTheNominalGrid) {
  const StallCase& c = GetParam();
  // "1234" with repeat: after " OK " at 0 the keys start at 150 + one step each, and the
  // next pass 500 ms and a step after the last key.
  const Millis step = c.long_tones ? 200 : 100;
  const Millis pass = 3 * step + 500 + step / 2;
  const Millis last_key = 150 + 3 * step;
  VirtualEventLoop loop;
  ScheduledClipPlayer sound(loop);
  SequencePlayer* player = nullptr;
  HeadlessWindow headless(loop, {[&] { player->Edit1Change(); }, [&] { player->Timer1Timer(); },
                                 [&] { player->Timer2Timer(); }});
  StalledWindow window(loop, headless, {last_key + c.into, c.length});
  SequencePlayer sequence(window, sound);
  player = &sequence;
  headless.SetKeyText(U"1234");
  headless.ChooseToneSet(c.long_tones);
  headless.SetRepeat(true);
  loop.Post(0, [&] { sequence.Button17Click(); });
  // Six passes, and what the plan holds beyond them.
  const Millis end = 6 * pass;
  loop.RunUntil(end);
  std::vector<std::int64_t> grid;
  for (Millis moment = 150; moment < 2 * end; moment += pass) {
    for (int k = 0; k < 4; ++k) grid.push_back((moment + k * step + kLeadMs) * kSamplesPerMs);
  }
  const std::vector<std::int64_t> heard = sound.Heard();
  ASSERT_GE(heard.size(), 6u * 4);
  ASSERT_GE(grid.size(), heard.size());
  grid.resize(heard.size());
  EXPECT_EQ(heard, grid);
}

// The plan reaches 1.6 s; a stall may take all of it but the step it lands in.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Player, RepeatStall, ::testing::Values(
    StallCase{"AtTheLastKey100", true, 0, 1000},
    StallCase{"AtTheLastKey50", false, 0, 1000},
    StallCase{"LongestAtTheLastKey100", true, 0, 1400},
    StallCase{"LongestAtTheLastKey50", false, 0, 1500},
    StallCase{"JustBeforeTheLastKey100", true, -1, 1400},
    StallCase{"JustAfterTheLastKey50", false, 1, 1500},
    StallCase{"TenthOfASecondIntoTheWait100", true, 100, 1000},
    StallCase{"TenthOfASecondIntoTheWait50", false, 100, 1000},
    StallCase{"LongestATenthIntoTheWait100", true, 100, 1400},
    StallCase{"LongestATenthIntoTheWait50", false, 100, 1500},
    StallCase{"ThreeTenthsIntoTheWait100", true, 300, 1000},
    StallCase{"ThreeTenthsIntoTheWait50", false, 300, 1000},
    StallCase{"LongestThreeTenthsIntoTheWait100", true, 300, 1400},
    StallCase{"LongestThreeTenthsIntoTheWait50", false, 300, 1500},
    StallCase{"AtTheFirstKeyOfTheNextPass100", true, 600, 1400},
    StallCase{"MidPass50", false, -150, 1500}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace quimbel
