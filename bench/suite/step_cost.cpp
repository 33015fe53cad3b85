// CPU time of the player's steps on a pasted key string of a million characters.
// Builds the main window offscreen with a clip player that stays silent, sets the
// whole string at once as a paste does, presses " OK " and then drives the timer
// handlers by hand, timing each Timer2Timer with this thread's CPU clock. Prints
// "name value" lines. Usage: step_cost [STEPS]
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "sequencer/clip_player.h"
#include "ui/Unit1.h"
#include "ui/key_string_box/key_string_edit.h"

namespace {

constexpr int kKeyStringLength = 1'000'000;

class SilentClipPlayer final : public quimbel::ClipPlayer {
 public:
  void Play(std::string_view, quimbel::SteadyClock::time_point) override {}
  void Plan(quimbel::SteadyClock::time_point, quimbel::SteadyClock::time_point,
            std::span<const quimbel::PlannedStart>) override {}
};

double ThreadCpuUs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

template <class Action>
double CpuUs(Action action) {
  const double before = ThreadCpuUs();
  action();
  return ThreadCpuUs() - before;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SilentClipPlayer silent;
  quimbel::TForm1 form(silent);
  form.show();

  const QString keys = QStringLiteral("1234567890*#ABCD");
  QString text(kKeyStringLength, u' ');
  for (int i = 0; i < kKeyStringLength; ++i) text[i] = keys[i % keys.size()];
  auto* edit = form.findChild<quimbel::KeyStringEdit*>(QStringLiteral("Edit1"));
  auto* ok = form.findChild<QAbstractButton*>(QStringLiteral("Button17"));
  const double paste_us = CpuUs([&] { edit->setText(text); });
  const double ok_us = CpuUs([&] { ok->click(); });

  double worst_us = 0;
  double total_us = 0;
  for (int i = 0; i < steps; ++i) {
    form.Timer1Timer();
    const double step_us = CpuUs([&] { form.Timer2Timer(); });
    worst_us = std::max(worst_us, step_us);
    total_us += step_us;
  }
  // The counters as the window shows them: the key string's length and the key played.
  const auto shown = [&form](const char* label) {
    return form.findChild<QLabel*>(QLatin1String(label))->text().toStdString();
  };
  std::printf("length %d\nkey_count %s\n", kKeyStringLength, shown("Label3").c_str());
  std::printf("paste_ms %.1f\nok_ms %.1f\n", paste_us / 1000, ok_us / 1000);
  std::printf("steps %d\nkey_index %s\n", steps, shown("Label1").c_str());
  std::printf("step_max_ms %.4f\nstep_mean_ms %.5f\n", worst_us / 1000, total_us / steps / 1000);
  return 0;
}
