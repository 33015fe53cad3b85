#include "sequencer/step_planner.h"

#include "sequencer/sequence_player.h"
#include "sequencer/virtual_event_loop.h"

namespace quimbel {

namespace {

// Notes the starts instead of sounding them.
class StartCollector final : public ClipPlayer {
 public:
  void Play(std::string_view clip_name, SteadyClock::time_point moment) override {
    starts.push_back({clip_name, moment});
  }
  void Plan(SteadyClock::time_point, SteadyClock::time_point,
            std::span<const PlannedStart>) override {}

  std::vector<PlannedStart> starts;
};

// The real window as the player's steps read it, with copies of its timers on a
// simulated clock whose zero is `from`, or just before it (GridZero). Only the user's
// " OK " and "Borra" write the text and nothing shows the plan, so writes go nowhere.
class PlanWindow final : public WindowPort {
 public:
  PlanWindow(WindowPort& real, SteadyClock::time_point from, SequencePlayer*& player)
      : real_(real),
        timer1_(loop_, real.Timer1().Interval(), [&player] { player->Timer1Timer(); }),
        timer2_(loop_, real.Timer2().Interval(), [&player] { player->Timer2Timer(); }),
        zero_(GridZero(real, from)) {
    TakeOver(real.Timer1(), timer1_);
    TakeOver(real.Timer2(), timer2_);
  }

  VirtualEventLoop& Loop() { return loop_; }
  Millis Waited() const { return waited_; }

  const std::u32string& KeyText() const override { return real_.KeyText(); }
  std::int32_t KeyTextLength() const override { return real_.KeyTextLength(); }
  char32_t KeyAt(std::int32_t position) const override { return real_.KeyAt(position); }
  void SetKeyText(std::u32string_view) override {}
  void SetCaption(Caption, std::string_view) override {}
  bool IsChecked(Choice control) const override { return real_.IsChecked(control); }
  Timer& Timer1() override { return timer1_; }
  Timer& Timer2() override { return timer2_; }
  SteadyClock::time_point Now() const override {
    return zero_ + (AtMillis(loop_.Moment()) - AtMillis(0));
  }
  void BlockingWait(int milliseconds) override {
    loop_.BlockingWait(milliseconds);
    waited_ += milliseconds;
  }
  // The plan's own steps plan nothing further.
  bool OnTime() const override { return false; }
  void Planned(SteadyClock::time_point) override {}

 private:
  // The simulated clock counts whole milliseconds, and a click is handled at any
  // instant: its zero is the last instant before `from` on the millisecond grid of the
  // timer due first, so that the next tick and the steps that follow from it fall
  // exactly where the real ticks will. (" OK " clicked while Timer2 runs restarts
  // Timer1 off that grid, but Timer2's tick starts the new pass.)
  static SteadyClock::time_point GridZero(WindowPort& real, SteadyClock::time_point from) {
    const Timer* first = nullptr;
    for (const Timer* timer : {&real.Timer1(), &real.Timer2()}) {
      if (timer->Enabled() && (first == nullptr || timer->Due() < first->Due())) first = timer;
    }
    if (first == nullptr) return from;
    return first->Due() - std::chrono::ceil<std::chrono::milliseconds>(first->Due() - from);
  }

  void TakeOver(const Timer& real, VirtualTimer& copy) {
    // Rounded up, as ticks come late and never early; only a timer started by a click
    // while the other runs lies off the other's grid.
    if (real.Enabled()) {
      copy.Resume(std::chrono::ceil<std::chrono::milliseconds>(real.Due() - zero_).count());
    }
  }

  WindowPort& real_;
  VirtualEventLoop loop_;
  VirtualTimer timer1_;
  VirtualTimer timer2_;
  SteadyClock::time_point zero_;
  Millis waited_ = 0;
};

}  // namespace

StepPlan PlanAhead(const SequencerState& state, WindowPort& window, SteadyClock::time_point from) {
  SequencePlayer* player = nullptr;
  PlanWindow plan_window(window, from, player);
  StartCollector collector;
  SequencePlayer ahead(plan_window, collector, state);
  player = &ahead;
  // Every pass has steps besides its wait, so this ends.
  for (Millis end = kPlanAhead.count(); plan_window.Loop().Now() < end;
       end = kPlanAhead.count() + plan_window.Waited()) {
    plan_window.Loop().RunUntil(end);
  }
  return {std::move(collector.starts), plan_window.Now()};
}

}  // namespace quimbel
