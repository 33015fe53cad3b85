#include "model_run.h"

#include <array>
#include <deque>
#include <exception>
#include <random>
#include <sstream>
#include <string_view>

#include "model_pacing.h"
#include "model_player.h"
#include "model_probe.h"
#include "sequencer/headless_window.h"
#include "sequencer/sequence_player.h"
#include "sequencer/virtual_event_loop.h"
#include "support/headless_window_test_access.h"
#include "support/recording_clip_player.h"

namespace quimbel::testing {
namespace {

enum Kind { kClick, kType, kPaste, kDelete, kClear, kOk, kButton18, kToneLength, kRepeat, kPass };
constexpr int kKinds = kPass + 1;

// The user's habits change during a run: a burst of editing, a stretch of listening,
// a flurry of clicks aimed at the moments the timers tick.
struct Mood {
  std::array<int, kKinds> weights;
  int aim_at_tick_percent;
  int long_delay_percent;
};
constexpr std::array<Mood, 3> kMoods{{
    {{20, 16, 6, 16, 2, 4, 2, 2, 2, 10}, 10, 3},
    {{3, 2, 1, 2, 0, 2, 1, 2, 2, 60}, 50, 20},
    {{4, 4, 1, 4, 1, 12, 6, 6, 6, 20}, 60, 2},
}};
// Longer texts take longer passes than a run can afford to hear out.
constexpr std::int32_t kLongText = 50;
constexpr std::size_t kRecentEvents = 40;
constexpr std::u32string_view kKeys = U"0123456789ABCD*#";

std::string Show(char32_t c) {
  if (c >= 0x20 && c < 0x7f) return std::string(1, static_cast<char>(c));
  std::ostringstream out;
  out << "\\u{" << std::hex << static_cast<std::uint32_t>(c) << "}";
  return out.str();
}

std::string Show(std::u32string_view text) {
  std::string shown = "\"";
  for (char32_t c : text) shown += Show(c);
  return shown + "\"";
}

class RandomSession {
 public:
  explicit RandomSession(std::uint64_t seed) : rng_(seed) {}

  ModelRunResult Run(int events);

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Percent(int p) { return Uniform(0, 99) < p; }
  Millis NextDelay(const Mood& mood);
  char32_t RandomCodePoint();
  void UserEvent(Millis posted_at);
  void Edit(std::u32string text, std::string what);
  void OnTimer1();
  void OnTimer2();

  // Notes the event, and checks that no tick is overdue when it is handled.
  void Begin(const std::string& what);
  void CheckAll();
  void CheckTicksHandledUpTo(Millis end);
  void Fail(const std::string& what);
  bool Failed() const { return !failure_.empty(); }
  const std::string& CaptionOf(Caption control) const {
    return HeadlessWindowTestAccess::CaptionOf(window_, control);
  }

  std::mt19937_64 rng_;
  const Mood* mood_ = &kMoods[0];
  VirtualEventLoop loop_;
  Observations seen_;
  HeadlessWindow window_{
      loop_, {[this] { player_.Edit1Change(); }, [this] { OnTimer1(); }, [this] { OnTimer2(); }}};
  ProbeWindow probe_{window_, seen_};
  RecordingClipPlayer sound_;
  SequencePlayer player_{probe_, sound_};
  ModelPlayer model_;
  KeyPacing pacing_;
  bool was_playing_ = false;
  bool stopped_once_ = false;
  std::deque<std::string> recent_;
  std::string failure_;
  ModelCoverage coverage_;
};

Millis RandomSession::NextDelay(const Mood& mood) {
  if (Percent(mood.aim_at_tick_percent) && model_.Playing()) {
    Millis tick = model_.Timer1On() ? model_.Timer1TickAt() : model_.Timer2TickAt();
    if (model_.Timer1On() && model_.Timer2On()) {
      tick = std::min(model_.Timer1TickAt(), model_.Timer2TickAt());
    }
    return std::max<Millis>(0, tick + Uniform(-1, 1) - loop_.Now());
  }
  if (Percent(mood.long_delay_percent)) return Uniform(251, 2500);
  const int r = Uniform(0, 99);
  if (r < 35) return 0;
  if (r < 80) return Uniform(1, 40);
  return Uniform(41, 250);
}

char32_t RandomSession::RandomCodePoint() {
  const int r = Uniform(0, 99);
  if (r < 45) return kKeys[static_cast<std::size_t>(Uniform(0, 15))];
  if (r < 60) return static_cast<char32_t>(U'a' + Uniform(0, 3));
  if (r < 67) return U'é';
  if (r < 74) return U'\U0001F3B5';
  if (r < 84) return static_cast<char32_t>(Uniform(0x20, 0x7e));
  if (r < 90) return static_cast<char32_t>(Uniform(0, 0x1f));
  if (r < 94) return static_cast<char32_t>(Uniform(0xd800, 0xdfff));
  return static_cast<char32_t>(Uniform(0, 0x10ffff));
}

void RandomSession::Edit(std::u32string text, std::string what) {
  Begin(what + " -> " + Show(text));
  if (model_.Playing() && static_cast<std::int32_t>(text.size()) < model_.KeyIndex()) {
    ++coverage_.shortened_below_position;
  }
  model_.SetText(text);
  window_.SetKeyText(text);
}

void RandomSession::UserEvent(Millis posted_at) {
  if (Failed()) return;
  if (loop_.Now() > posted_at) ++coverage_.events_held_by_wait;
  const Mood& mood = *mood_;
  std::discrete_distribution<int> pick(mood.weights.begin(), mood.weights.end());
  int kind = pick(rng_);
  const std::u32string text = model_.Text();
  const auto length = static_cast<std::int32_t>(text.size());
  if (length > kLongText && (kind == kClick || kind == kType || kind == kPaste)) kind = kDelete;
  const auto at = [&] { return static_cast<std::size_t>(Uniform(0, length)); };
  switch (kind) {
    case kClick: {
      const char32_t key = kKeys[static_cast<std::size_t>(Uniform(0, 15))];
      Edit(text + key, "click " + Show(key));
      break;
    }
    case kType: {
      const char32_t c = RandomCodePoint();
      const std::size_t where = at();
      Edit(std::u32string(text).insert(where, 1, c),
           "type " + Show(c) + " at " + std::to_string(where));
      break;
    }
    case kPaste: {
      std::u32string run;
      for (int n = Uniform(1, 40); n > 0; --n) run += RandomCodePoint();
      const std::size_t where = at();
      Edit(std::u32string(text).insert(where, run),
           "paste " + Show(run) + " at " + std::to_string(where));
      break;
    }
    case kDelete: {
      std::size_t from = at();
      std::size_t to = at();
      if (to < from) std::swap(from, to);
      Edit(std::u32string(text).erase(from, to - from),
           "delete " + std::to_string(from) + ".." + std::to_string(to));
      break;
    }
    case kClear:
      Edit(U"", "clear by hand");
      break;
    case kOk:
      Begin("\" OK \"");
      if (model_.Phase() == ModelPhase::Gap) ++coverage_.overlaps;
      pacing_.OnOk(loop_.Now(), !model_.Playing(), model_.Phase() == ModelPhase::Gap);
      model_.Ok(loop_.Now());
      player_.Button17Click();
      break;
    case kButton18:
      Begin("Button18 " + CaptionOf(Caption::Button18));
      ++(model_.Playing() ? coverage_.stops : coverage_.clears);
      model_.Button18();
      player_.Button18Click();
      break;
    case kToneLength: {
      const bool long_tones = Percent(50);
      Begin(long_tones ? "choose 100 ms" : "choose 50 ms");
      model_.SetLongTones(long_tones);
      window_.ChooseToneSet(long_tones);
      break;
    }
    case kRepeat: {
      const bool repeat = Percent(50);
      Begin(repeat ? "tick repeat" : "untick repeat");
      model_.SetRepeat(repeat);
      window_.SetRepeat(repeat);
      break;
    }
    default:
      return;  // only time passes
  }
  CheckAll();
}

void RandomSession::OnTimer1() {
  if (Failed()) return;
  const Millis now = loop_.Now();
  Begin("Timer1 tick");
  if (!model_.Timer1On()) return Fail("Timer1 ticked while it should be off");
  if (now != model_.Timer1TickAt()) {
    return Fail("Timer1 ticked at " + std::to_string(now) + ", due at " +
                std::to_string(model_.Timer1TickAt()));
  }
  model_.Timer1Tick(now);
  seen_.Clear();
  sound_.starts.clear();
  player_.Timer1Timer();
  if (!seen_.key_reads.empty() || !sound_.starts.empty() || !seen_.waits.empty()) {
    return Fail("Timer1's tick read a key, started a clip or waited");
  }
  CheckAll();
}

void RandomSession::OnTimer2() {
  if (Failed()) return;
  const Millis now = loop_.Now();
  Begin("Timer2 tick");
  if (!model_.Timer2On()) return Fail("Timer2 ticked while it should be off");
  if (now != model_.Timer2TickAt()) {
    return Fail("Timer2 ticked at " + std::to_string(now) + ", due at " +
                std::to_string(model_.Timer2TickAt()));
  }
  const bool long_tones = model_.LongTones();
  const ModelStep step = *model_.Timer2Tick(now);
  seen_.Clear();
  sound_.starts.clear();
  player_.Timer2Timer();

  for (const KeyRead& read : seen_.key_reads) {
    if (read.position < 1 || read.position > read.length) {
      return Fail("read position " + std::to_string(read.position) + " of a text of length " +
                  std::to_string(read.length));
    }
  }
  const std::vector<std::string> clips =
      step.clip.empty() ? std::vector<std::string>{} : std::vector<std::string>{step.clip};
  const std::vector<int> waits =
      step.waits ? std::vector<int>{ModelPlayer::kRepeatWaitMs} : std::vector<int>{};
  if (seen_.key_reads.size() != (step.position ? 1u : 0u) ||
      (step.position && seen_.key_reads[0].position != step.position)) {
    return Fail(
        "expected " +
        (step.position ? "a step to " + std::to_string(step.position) : std::string("no step")) +
        ", the tick read " + std::to_string(seen_.key_reads.size()) + " key(s)");
  }
  if (sound_.Clips() != clips) {
    return Fail("expected clip \"" + step.clip + "\" for " + Show(step.character) + ", started " +
                std::to_string(sound_.starts.size()) + " clip(s)" +
                (sound_.starts.empty() ? "" : ", first \"" + sound_.starts[0].clip + "\""));
  }
  if (!sound_.starts.empty() && sound_.starts[0].moment != AtMillis(now)) {
    return Fail("clip handed over for " + std::to_string(MillisOf(sound_.starts[0].moment)) +
                ", the tick was due at " + std::to_string(now));
  }
  if (seen_.waits != waits || loop_.Now() != now + (step.waits ? ModelPlayer::kRepeatWaitMs : 0)) {
    return Fail(step.waits ? "expected the 500 ms wait before the repeat" : "unexpected wait");
  }
  if (step.position) {
    ++(step.clip.empty() ? coverage_.silent_steps : coverage_.sounding_steps);
    recent_.back() += " -> step " + std::to_string(step.position) + " " + Show(step.character) +
                      (step.clip.empty() ? "" : " " + step.clip);
    const std::string wrong = pacing_.OnKeyStart(now, long_tones ? 100 : 50);
    if (!wrong.empty()) return Fail(wrong);
  }
  if (step.waits) ++coverage_.repeat_waits;
  if (!model_.Playing()) ++coverage_.passes_ended;
  CheckAll();
}

void RandomSession::Begin(const std::string& what) {
  const Millis now = loop_.Now();
  recent_.push_back("t=" + std::to_string(now) + " " + what);
  if (recent_.size() > kRecentEvents) recent_.pop_front();
  if (model_.Timer1On() && model_.Timer1TickAt() < now) {
    Fail("Timer1's tick due at " + std::to_string(model_.Timer1TickAt()) + " was missed");
  }
  if (model_.Timer2On() && model_.Timer2TickAt() < now) {
    Fail("Timer2's tick due at " + std::to_string(model_.Timer2TickAt()) + " was missed");
  }
}

void RandomSession::CheckTicksHandledUpTo(Millis end) {
  if (model_.Timer1On() && model_.Timer1TickAt() <= end) {
    Fail("Timer1's tick due at " + std::to_string(model_.Timer1TickAt()) + " was not handled");
  }
  if (model_.Timer2On() && model_.Timer2TickAt() <= end) {
    Fail("Timer2's tick due at " + std::to_string(model_.Timer2TickAt()) + " was not handled");
  }
}

void RandomSession::CheckAll() {
  if (Failed()) return;
  const SequencerState& state = player_.State();
  const bool timer1 = window_.Timer1().Enabled();
  const bool timer2 = window_.Timer2().Enabled();
  const std::string& button18 = CaptionOf(Caption::Button18);
  const std::string& label1 = CaptionOf(Caption::Label1);
  if (was_playing_ && !state.Playing) stopped_once_ = true;
  was_playing_ = state.Playing;

  // The invariants, straight from the player and the window.
  if (state.KeyCount != window_.KeyTextLength()) {
    return Fail("KeyCount " + std::to_string(state.KeyCount) + " but the text has " +
                std::to_string(window_.KeyTextLength()) + " code points");
  }
  if (CaptionOf(Caption::Label3) != std::to_string(state.KeyCount)) {
    return Fail("Label3 shows " + CaptionOf(Caption::Label3));
  }
  if (!state.Playing && (timer1 || timer2)) return Fail("a timer runs while idle");
  if (state.Playing && !timer1 && !timer2) return Fail("playing with both timers off");
  if ((button18 == "Stop") != state.Playing) {
    return Fail("Button18 reads \"" + button18 + "\" while Playing is " +
                (state.Playing ? "true" : "false"));
  }
  if (!state.Playing && button18 != (stopped_once_ ? "Reset" : "Borra")) {
    return Fail("Button18 reads \"" + button18 + "\" while idle");
  }
  if (!state.Playing && label1 != "0") return Fail("Label1 shows " + label1 + " while idle");

  // Against the model.
  if (window_.KeyText() != model_.Text()) {
    return Fail("text " + Show(window_.KeyText()) + ", model " + Show(model_.Text()));
  }
  if (state.KeyIndex != model_.KeyIndex()) {
    return Fail("KeyIndex " + std::to_string(state.KeyIndex) + ", model " +
                std::to_string(model_.KeyIndex()));
  }
  if (state.Playing != model_.Playing() || timer1 != model_.Timer1On() ||
      timer2 != model_.Timer2On()) {
    return Fail(std::string("Playing/Timer1/Timer2 ") + "01"[state.Playing] + "01"[timer1] +
                "01"[timer2] + ", model " + "01"[model_.Playing()] + "01"[model_.Timer1On()] +
                "01"[model_.Timer2On()]);
  }
  if (window_.Timer1().Interval() != model_.Interval() ||
      window_.Timer2().Interval() != model_.Interval()) {
    return Fail("intervals " + std::to_string(window_.Timer1().Interval()) + "/" +
                std::to_string(window_.Timer2().Interval()) + ", model " +
                std::to_string(model_.Interval()));
  }
  if (button18 != model_.Button18Caption() || label1 != model_.Label1()) {
    return Fail("Button18 \"" + button18 + "\" Label1 \"" + label1 + "\", model \"" +
                model_.Button18Caption() + "\" \"" + model_.Label1() + "\"");
  }
}

void RandomSession::Fail(const std::string& what) {
  if (Failed()) return;
  std::ostringstream out;
  out << "at t=" << loop_.Now() << ": " << what << "\nmodel text " << Show(model_.Text())
      << ", KeyIndex " << model_.KeyIndex() << "\nlast events:\n";
  for (const std::string& event : recent_) out << "  " << event << "\n";
  failure_ = out.str();
}

ModelRunResult RandomSession::Run(int events) {
  Millis at = 0;
  try {
    for (int i = 0; i < events && !Failed(); ++i) {
      if (Percent(1) && Percent(30)) mood_ = &kMoods[static_cast<std::size_t>(Uniform(0, 2))];
      at = std::max(at, loop_.Now()) + NextDelay(*mood_);
      loop_.Post(at, [this, at] { UserEvent(at); });
      // Events posted ahead of the clock land inside a blocking wait now and then.
      if (Percent(60)) {
        loop_.RunUntil(at);
        CheckTicksHandledUpTo(at);
      }
    }
    loop_.RunUntil(at + 5000);
    CheckTicksHandledUpTo(at + 5000);
  } catch (const std::exception& e) {
    Fail(std::string("exception: ") + e.what());
  }
  return {failure_, coverage_};
}

}  // namespace

ModelRunResult RunRandomSession(std::uint64_t seed, int events) {
  return RandomSession(seed).Run(events);
}

}  // namespace quimbel::testing
