// The sweep plot: every point and limit where its value puts it, in a picture any SVG
// reader takes.
#include "tools/testset/sweep_plot.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace quimbel::testset {
namespace {

SweepPoint At(double value, double share) { return {value, {share, share, share}}; }

// The numbers of one attribute, in the order its elements come.
std::vector<double> Attribute(const std::string& svg, const std::string& element,
                              const std::string& name) {
  std::vector<double> values;
  const std::regex pattern("<" + element + "[^>]* " + name + "=\"([-0-9.e]+)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    values.push_back(std::stod((*it)[1]));
  }
  return values;
}

// Every element opened is closed, in order: a reader would take the file.
bool WellNested(const std::string& svg) {
  std::vector<std::string> open;
  const std::regex tag(R"(<(/?)([a-z]+)[^>]*?(/?)>)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator();
       ++it) {
    const auto& m = *it;
    if (m[3] == "/") continue;
    if (m[1] == "") {
      open.push_back(m[2]);
    } else if (open.empty() || open.back() != m[2]) {
      return false;
    } else {
      open.pop_back();
    }
  }
  return open.empty() && svg.starts_with("<?xml");
}

TEST(SweepPlot, PutsEachPointAndLimitWhereItsValueLies) {
  const SweepPanel panel{"tone", "ms", {At(0, 0), At(10, 1), At(2.5, 0.5)}, {5}, {7.5}};
  const std::string svg = SweepPlotSvg("decoder", std::vector{panel});
  ASSERT_TRUE(WellNested(svg)) << svg;
  const std::vector<double> cx = Attribute(svg, "circle", "cx");
  const std::vector<double> cy = Attribute(svg, "circle", "cy");
  ASSERT_EQ(cx.size(), 3u);  // drawn in the order of their values: 0, 2.5, 10
  EXPECT_NEAR(cx[1], cx[0] + (cx[2] - cx[0]) / 4, 0.2);
  EXPECT_NEAR(cy[1], (cy[0] + cy[2]) / 2, 0.2);
  EXPECT_GT(cy[0], cy[2]) << "a share of 1 is drawn above a share of 0";
  // The limits: dashed lines, accept at the middle, reject three quarters across.
  const std::regex dashed(
      R"re(<line x1="([-0-9.]+)"[^>]*stroke="(#[0-9a-f]+)" stroke-dasharray)re");
  std::vector<std::pair<double, std::string>> limits;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), dashed); it != std::sregex_iterator();
       ++it) {
    limits.emplace_back(std::stod((*it)[1]), (*it)[2]);
  }
  ASSERT_EQ(limits.size(), 2u);
  EXPECT_NEAR(limits[0].first, (cx[0] + cx[2]) / 2, 0.2);
  EXPECT_NEAR(limits[1].first, cx[0] + (cx[2] - cx[0]) * 0.75, 0.2);
  EXPECT_NE(limits[0].second, limits[1].second) << "accept and reject in colours of their own";
  EXPECT_NE(svg.find(">accept<"), std::string::npos);
  EXPECT_NE(svg.find(">reject<"), std::string::npos);
}

TEST(SweepPlot, DrawsEachPointsIntervalAsABar) {
  const SweepPanel panel{"noise", "dB", {{12, {0.5, 0.3, 0.7}}}, {}, {}};
  const std::string svg = SweepPlotSvg("x", std::vector{panel});
  const double cy = Attribute(svg, "circle", "cy").at(0);
  const std::regex bar(
      R"re(<line x1="[-0-9.]+" y1="([-0-9.]+)" x2="[-0-9.]+" y2="([-0-9.]+)" stroke="#1f4e9c")re");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, bar)) << svg;
  const double low_y = std::stod(m[1]);  // the low end of the interval, drawn lower
  const double high_y = std::stod(m[2]);
  EXPECT_NEAR(low_y - cy, cy - high_y, 0.2);
  EXPECT_GT(low_y, high_y);
}

TEST(SweepPlot, ScalesTheAxisToRoundTicksHoldingEveryValueAndLimit) {
  const struct {
    SweepPanel panel;
    std::vector<double> ticks;
  } table[] = {
      {{"f", "%", {At(0.5, 1), At(5, 0)}, {1.5}, {3.5}}, {0, 1, 2, 3, 4, 5}},
      {{"f", "%", {At(-5, 0), At(5, 0)}, {-1.5, 1.5}, {}}, {-6, -4, -2, 0, 2, 4, 6}},
      {{"t", "ms", {At(10, 0), At(60, 1)}, {40}, {23}}, {10, 20, 30, 40, 50, 60}},
      {{"l", "dBm0", {At(-60, 0), At(-3, 1)}, {-25}, {-55}}, {-60, -50, -40, -30, -20, -10, 0}},
      {{"one", "ms", {At(40, 1)}, {}, {}}, {39, 39.5, 40, 40.5, 41}},
      {{"none", "", {}, {}, {}}, {0, 1}},
  };
  for (const auto& row : table) {
    const PanelScale scale = ScaleOf(row.panel);
    ASSERT_EQ(scale.ticks.size(), row.ticks.size()) << row.panel.title;
    for (std::size_t i = 0; i < row.ticks.size(); ++i) {
      EXPECT_NEAR(scale.ticks[i], row.ticks[i], 1e-9) << row.panel.title;
    }
    EXPECT_EQ(scale.low, scale.ticks.front());
    EXPECT_EQ(scale.high, scale.ticks.back());
  }
}

TEST(SweepPlot, EscapesTextAndWritesOnlyNumbersForEmptyOrSinglePanels) {
  const std::vector<SweepPanel> panels{{"a < b & \"c\"", "dB", {}, {}, {}},
                                       {"one", "ms", {At(3, 1)}, {3}, {}},
                                       {"three", "ms", {At(1, 0), At(2, 1), At(3, 0)}, {}, {}}};
  const std::string svg = SweepPlotSvg("Q&A", panels);
  EXPECT_TRUE(WellNested(svg));
  EXPECT_NE(svg.find("a &lt; b &amp; &quot;c&quot;"), std::string::npos);
  EXPECT_NE(svg.find("Q&amp;A"), std::string::npos);
  for (const char* bad : {"nan", "inf", "Q&A"}) EXPECT_EQ(svg.find(bad), std::string::npos) << bad;
}

}  // namespace
}  // namespace quimbel::testset
