// A picture of a decoder's sweeps, for people who would rather look than read: one
// panel per sweep, its detection share against the swept value with each point's 95 %
// interval, and the profile's accept and reject limits marked. Plain SVG, which every
// browser shows and no library is needed for.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/testset/error_rates.h"

namespace quimbel::testset {

struct SweepPoint {
  double value = 0;  // the swept parameter
  Interval share;    // decoded as sent, 0 to 1
};

struct SweepPanel {
  std::string title;  // the sweep: "frequency, both tones"
  std::string unit;   // of the swept value: "%", "ms", "dB"
  std::vector<SweepPoint> points;
  // Where the profile says the keys must be decoded, and where they must not be.
  std::vector<double> accept_limits;
  std::vector<double> reject_limits;
};

// The panel's geometry, public for the tests' sake: a value to the x of the plot area.
struct PanelScale {
  double low = 0;   // the value at the left edge
  double high = 1;  // the value at the right edge
  std::vector<double> ticks;
};
PanelScale ScaleOf(const SweepPanel& panel);

// The whole picture: the panels in rows of two under the title.
std::string SweepPlotSvg(std::string_view title, std::span<const SweepPanel> panels);

}  // namespace quimbel::testset
