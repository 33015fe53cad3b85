// The sound service against a private PulseAudio server with a null sink, whose
// monitor the wrapper script records (see with_pulse.sh). Where clips go relative to
// each other is exact, counted in recorded samples; relative to the call, loose.
#include "sounds/pulse_clip_player.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "clip_name_param.h"
#include "sequencer/key_table.h"
#include "sink_capture.h"

namespace quimbel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

void Wait(std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }

double DurationMs(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

// How far apart the same placement may be found in two tones: the beginning of a tone
// cut off early matches a little less sharply. A tone's end is found to the
// millisecond, and a cut rings on a little in the resampler.
constexpr std::int64_t kFound = 2;

// Recorded samples in a span of the clock that is a whole number of milliseconds.
std::int64_t Samples(std::chrono::milliseconds span) {
  return span.count() * kRecordingRate / 1000;
}

double LengthMs(const HeardTone& tone) { return Millis(tone.end - tone.first); }

// Plays `clip` with `moment` once the clock has reached `call`.
void PlayAt(PulseClipPlayer& player, const char* clip, Clock::time_point moment,
            Clock::time_point call) {
  std::this_thread::sleep_until(call);
  player.Play(clip, moment);
}

// Output of a shell command.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

std::string Pactl(const std::string& server, const std::string& args) {
  return Shell("PULSE_SERVER='" + server + "' pactl " + args + " 2>/dev/null");
}

class PulseClipPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!capture_.Available()) GTEST_SKIP() << "run through with_pulse.sh";
    server_ = std::getenv("PULSE_SERVER");
  }

  void TearDown() override {
    if (!server_.empty()) setenv("PULSE_SERVER", server_.c_str(), 1);
  }

  // Plays `first`, then `second` with a moment `gap` later, and returns what the sink
  // played.
  std::vector<HeardTone> PlayTwo(const char* first, std::chrono::milliseconds gap,
                                 const char* second) {
    PulseClipPlayer player;
    Wait(300ms);
    const std::size_t mark = capture_.Mark();
    const Clock::time_point moment = Clock::now();
    PlayAt(player, first, moment, moment);
    PlayAt(player, second, moment + gap, moment + gap);
    return FindTones(capture_.Since(mark, 700ms));
  }

  SinkCapture capture_;
  std::string server_;
};

// The cases that measure where tones start to a few samples, or how long a call takes,
// belong to a suite named ...Timing or an instantiation named Timing: tests/sounds
// runs them alone, since a busy neighbour could skew them.
class PulseClipPlayerTiming : public PulseClipPlayerTest {};

struct ClipCase {
  const char* name;
  int low_hz;
  int high_hz;
  double tone_ms;
};

class PlaysTheClip : public PulseClipPlayerTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(PlaysTheClip, AsOneToneOfItsFrequenciesAndLength) {
  PulseClipPlayer player;
  Wait(300ms);
  const std::size_t mark = capture_.Mark();
  player.Play(GetParam().name, Clock::now());
  const auto samples = capture_.Since(mark, 800ms);
  const auto tones = FindTones(samples);
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].low_hz, GetParam().low_hz);
  EXPECT_EQ(tones[0].high_hz, GetParam().high_hz);
  EXPECT_TRUE(tones[0].clean);
  EXPECT_NEAR(LengthMs(tones[0]), GetParam().tone_ms, 2);
  EXPECT_TRUE(SilentFrom(samples, Millis(tones[0].end) + 10));
}

INSTANTIATE_TEST_SUITE_P(Clips, PlaysTheClip,
                         ::testing::Values(ClipCase{"s1", 697, 1209, 100},
                                           ClipCase{"S0", 941, 1336, 100},
                                           ClipCase{"sd", 941, 1633, 100},
                                           ClipCase{"ks1", 697, 1209, 50},
                                           ClipCase{"KSF", 941, 1477, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PulseClipPlayerTiming, ANewStartCutsOffTheClipSounding) {
  // The tone of s1 runs from 50 to 150 ms; s2 comes 110 ms after s1.
  const auto tones = PlayTwo("s1", 110ms, "s2");
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].key, '1');
  EXPECT_NEAR(LengthMs(tones[0]), 60, 2);
  EXPECT_EQ(tones[1].key, '2');
  EXPECT_NEAR(LengthMs(tones[1]), 100, 2);
  EXPECT_NEAR(tones[1].first - tones[0].first, Samples(110ms), kFound);
  // s2 is heard from its first sample: its 50 ms of leading silence.
  EXPECT_NEAR(Millis(tones[1].first - tones[0].end), 50, 1.5);
}

TEST_F(PulseClipPlayerTiming, TheSameClipAgainStartsFromItsBeginning) {
  const auto tones = PlayTwo("ks5", 75ms, "ks5");
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_NEAR(LengthMs(tones[0]), 25, 2);
  EXPECT_NEAR(LengthMs(tones[1]), 50, 2);
  EXPECT_NEAR(tones[1].first - tones[0].first, Samples(75ms), kFound);
}

struct GridCase {
  const char* name;
  ToneSet set;
  std::chrono::milliseconds step;
};

class KeepsTheGrid : public PulseClipPlayerTest, public ::testing::WithParamInterface<GridCase> {};

// The calls come late by varying amounts well within the lead, as a busy GUI thread
// makes them; what is heard keeps the grid of the moments to the sample.
TEST_P(KeepsTheGrid, WhateverTheLatenessOfTheCalls) {
  constexpr std::string_view kKeys = "1590*#AD";
  constexpr std::array<int, 8> kLateMs{0, 6, 1, 4, 0, 5, 2, 6};
  PulseClipPlayer player;
  Wait(300ms);
  const std::size_t mark = capture_.Mark();
  const Clock::time_point first = Clock::now() + 20ms;
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    const std::string clip(ClipName(*FindKey(kKeys[i]), GetParam().set));
    const Clock::time_point moment = first + static_cast<int>(i) * GetParam().step;
    PlayAt(player, clip.c_str(), moment, moment + std::chrono::milliseconds(kLateMs[i]));
  }
  const auto tones = FindTones(capture_.Since(mark, 700ms));
  ASSERT_EQ(tones.size(), kKeys.size());
  for (std::size_t i = 0; i < tones.size(); ++i) {
    EXPECT_EQ(tones[i].key, kKeys[i]);
    EXPECT_NEAR(tones[i].first - tones[0].first,
                static_cast<std::int64_t>(i) * Samples(GetParam().step), kFound)
        << "key " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Timing, KeepsTheGrid,
                         ::testing::Values(GridCase{"Long", ToneSet::Long, 200ms},
                                           GridCase{"Short", ToneSet::Short, 100ms}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PulseClipPlayerTiming, ALateClipSoundsWholeAtOnceAndTheNextOnesFollowItAtTheFullStep) {
  PulseClipPlayer player;
  Wait(300ms);
  const std::size_t mark = capture_.Mark();
  const Clock::time_point first = Clock::now() + 20ms;
  PlayAt(player, "s1", first, first);
  // Due 20 ms in, called 110 ms in, far beyond the lead, while s1's tone sounds.
  PlayAt(player, "s2", first + 20ms, first + 110ms);
  PlayAt(player, "s3", first + 400ms, first + 400ms);
  PlayAt(player, "s4", first + 600ms, first + 600ms);
  const auto tones = FindTones(capture_.Since(mark, 700ms));
  ASSERT_EQ(tones.size(), 4u);
  const std::int64_t late_start = ClipStart(tones[1]) - ClipStart(tones[0]);
  EXPECT_GT(late_start, Samples(80ms));
  EXPECT_LT(late_start, Samples(110ms));
  // s1 is cut off where s2 begins, and s2 sounds whole.
  EXPECT_NEAR(Millis(tones[0].end - ClipStart(tones[1])), 0, 1.5);
  EXPECT_NEAR(LengthMs(tones[1]), 100, 2);
  // The grid moves by the lateness: no step after it is shorter than it was given.
  EXPECT_NEAR(tones[2].first - tones[1].first, Samples(380ms), kFound);
  EXPECT_NEAR(tones[3].first - tones[2].first, Samples(200ms), kFound);
}

class NameWithoutClip : public PulseClipPlayerTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(NameWithoutClip, CutsNothingOff) {
  const auto tones = PlayTwo("s7", 90ms, GetParam());
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].key, '7');
  EXPECT_NEAR(LengthMs(tones[0]), 100, 2);
}

INSTANTIATE_TEST_SUITE_P(Names, NameWithoutClip, ::testing::Values("sg", "", "s7 ", "ks"),
                         [](const auto& info) { return ClipNameParam(info.param); });

void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }

TEST_F(PulseClipPlayerTest, IsSilentWhenNothingIsPlayed) {
  PulseClipPlayer player;
  const std::size_t mark = capture_.Mark();
  const auto samples = capture_.Since(mark, 600ms);
  EXPECT_GT(samples.size(), 0u);
  EXPECT_TRUE(SilentFrom(samples, 0));
}

TEST_F(PulseClipPlayerTest, CorksItsStreamAfterAWhileWithoutSound) {
  PulseClipPlayer player;
  Wait(300ms);
  player.Play("s3", Clock::now());
  Wait(300ms);
  EXPECT_NE(Pactl(server_, "list sink-inputs").find("Corked: no"), std::string::npos);
  Wait(3s);
  const std::string inputs = Pactl(server_, "list sink-inputs");
  EXPECT_NE(inputs.find("Corked: yes"), std::string::npos) << inputs;
  EXPECT_EQ(inputs.find("Corked: no"), std::string::npos) << inputs;
}

// So that the desktop's mixer shows us by name and icon, and the server remembers the
// output chosen for us.
TEST_F(PulseClipPlayerTest, TellsTheServerWhoIsPlaying) {
  PulseClipPlayer player;
  Wait(300ms);
  player.Play("s3", Clock::now());
  Wait(200ms);
  const std::string inputs = Pactl(server_, "list sink-inputs");
  const std::string clients = Pactl(server_, "list clients");
  for (const char* property :
       {"application.name = \"Quimbel\"", "application.id = \"org.quimbel.Quimbel\"",
        "application.icon_name = \"org.quimbel.Quimbel\"", "media.role = \"test\""}) {
    EXPECT_NE(inputs.find(property), std::string::npos) << property << " in\n" << inputs;
    EXPECT_NE(clients.find(property), std::string::npos) << property << " in\n" << clients;
  }
}

class NoServer : public PulseClipPlayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoServer, StaysSilentQuickAndQuiet) {
  setenv("PULSE_SERVER", GetParam(), 1);
  const std::size_t mark = capture_.Mark();
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  Clock::duration slowest{};
  const Clock::time_point created = Clock::now();
  {
    PulseClipPlayer player;
    for (int i = 0; i < 40; ++i) {
      const Clock::time_point before = Clock::now();
      player.Play(i % 2 == 0 ? "s1" : "ks2", Clock::now());
      slowest = std::max(slowest, Clock::now() - before);
      Wait(i == 20 ? 3100ms : 10ms);  // a reconnect falls due in the middle
    }
  }
  const Clock::duration lifetime = Clock::now() - created;
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_LT(DurationMs(slowest), 20);
  EXPECT_LT(DurationMs(lifetime), 3100 + 40 * 10 + 1000);
  EXPECT_TRUE(SilentFrom(capture_.Since(mark), 0));
}

INSTANTIATE_TEST_SUITE_P(Timing, NoServer,
                         ::testing::Values("unix:/nonexistent/quimbel/native", "tcp:127.0.0.1:9",
                                           "nowhere.invalid"),
                         [](const auto& info) {
                           return std::string(info.index == 0   ? "UnixSocket"
                                              : info.index == 1 ? "ClosedTcpPort"
                                                                : "UnknownHost");
                         });

// A second native-protocol socket on the test's server, which can come and go.
class LateSocket {
 public:
  explicit LateSocket(std::string server) : server_(std::move(server)) {
    char dir[] = "/tmp/quimbel-late.XXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
    path_ = dir_ + "/native";
  }
  ~LateSocket() {
    Close();
    std::filesystem::remove_all(dir_);
  }
  std::string Address() const { return "unix:" + path_; }
  void Open() {
    module_ = std::stoi(Pactl(server_,
                              "load-module module-native-protocol-unix auth-anonymous=1 "
                              "socket=" +
                                  path_));
  }
  void Close() {
    if (module_) Pactl(server_, "unload-module " + std::to_string(*module_));
    module_.reset();
  }

 private:
  std::string server_;
  std::string dir_;
  std::string path_;
  std::optional<int> module_;
};

class Reconnect : public PulseClipPlayerTest {
 protected:
  // Plays s1 every 250 ms until the sink plays a tone; when that was, if within `limit`.
  std::optional<Clock::time_point> UntilHeard(PulseClipPlayer& player, Clock::duration limit) {
    const Clock::time_point begin = Clock::now();
    const std::size_t mark = capture_.Mark();
    while (Clock::now() - begin < limit) {
      player.Play("s1", Clock::now());
      Wait(250ms);
      if (!FindTones(capture_.Since(mark)).empty()) return Clock::now();
    }
    return std::nullopt;
  }
};

TEST_F(Reconnect, SoundComesWhenAServerAppearsAfterTheRetryDelay) {
  LateSocket socket(server_);
  setenv("PULSE_SERVER", socket.Address().c_str(), 1);
  PulseClipPlayer player;
  const Clock::time_point created = Clock::now();
  Wait(200ms);
  socket.Open();
  const auto heard = UntilHeard(player, 10s);
  ASSERT_TRUE(heard.has_value());
  EXPECT_GT(DurationMs(*heard - created), 1000);  // no retry before the delay
}

TEST_F(Reconnect, SoundComesBackAfterTheServerDroppedTheConnection) {
  LateSocket socket(server_);
  socket.Open();
  setenv("PULSE_SERVER", socket.Address().c_str(), 1);
  PulseClipPlayer player;
  Wait(300ms);
  ASSERT_TRUE(UntilHeard(player, 2s).has_value());
  socket.Close();  // the server drops the player's connection
  Wait(300ms);
  const std::size_t mark = capture_.Mark();
  for (int i = 0; i < 5; ++i) {
    player.Play("s2", Clock::now());
    Wait(50ms);
  }
  Wait(300ms);
  EXPECT_TRUE(FindTones(capture_.Since(mark)).empty());
  socket.Open();
  EXPECT_TRUE(UntilHeard(player, 10s).has_value());
}

}  // namespace
}  // namespace quimbel
