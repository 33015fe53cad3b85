// The sweep plot: every point and limit where its value puts it, in a picture any SVG
// reader takes.
#include "tools/testset/sweep_plot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "program_run.h"

namespace quimbel::testset {
namespace {

// A point whose interval has shrunk to its share: the three numbers are the share, its low end and
// its high end.
SweepPoint At(double value, double share) { return {value, {share, share, share}}; }

// Each start tag of that element, from "<name " to its ">".
std::vector<std::string> Elements(const std::string& svg, const std::string& name) {
  std::vector<std::string> found;
  // The space after the name keeps "line" from matching a longer element name. It also means that
  // a tag without attributes is not found.
  for (std::size_t at = svg.find("<" + name + " "); at != std::string::npos;
       at = svg.find("<" + name + " ", at + 1)) {
    found.push_back(svg.substr(at, svg.find('>', at) - at + 1));
  }
  return found;
}

// One attribute's value in a start tag; empty if it has none.
std::string Attr(const std::string& element, const std::string& name) {
  // The leading space keeps a search for "x" from matching inside "cx".
  const std::size_t at = element.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  // The 3 skips the space, the equals sign and the opening quote around the name.
  const std::size_t from = at + name.size() + 3;
  return element.substr(from, element.find('"', from) - from);
}

// The numbers of one attribute, in the order its elements come.
std::vector<double> Attribute(const std::string& svg, const std::string& element,
                              const std::string& name) {
  std::vector<double> values;
  // std::stod throws on an empty string, so an element lacking the attribute fails the test
  // instead of being passed over.
  for (const std::string& e : Elements(svg, element)) values.push_back(std::stod(Attr(e, name)));
  return values;
}

// Every element opened is closed, in order: a reader would take the file.
bool WellNested(const std::string& svg) {
  // Keeps a stack of open names: each closing tag must match the top, and nothing may be left at
  // the end. It relies on ">" appearing only as the end of a tag within markup.
  if (!svg.starts_with("<?xml")) return false;
  std::vector<std::string> open;
  // Starts past the "<" of the XML declaration, which has no closing tag and would stay on the
  // stack.
  for (std::size_t at = svg.find('<', 1); at != std::string::npos; at = svg.find('<', at + 1)) {
    const std::size_t end = svg.find('>', at);
    if (end == std::string::npos) return false;
    const std::string tag = svg.substr(at + 1, end - at - 1);
    if (tag.ends_with('/')) continue;
    const bool closing = tag.starts_with('/');
    // The search starts at 1 to pass the slash of a closing tag: "/svg" gives "svg", and `g
    // id="a"` gives "g". With no space or slash found, substr stops at the end of the tag.
    const std::string name =
        tag.substr(closing ? 1 : 0, tag.find_first_of(" /", 1) - (closing ? 1 : 0));
    if (!closing) {
      open.push_back(name);
    } else if (open.empty() || open.back() != name) {
      return false;
    } else {
      open.pop_back();
    }
  }
  return open.empty();
}

TEST(SweepPlot, PutsEachPointAndLimitWhereItsValueLies) {
  // The points are given out of order on purpose, since the plot is expected to sort them. On an
  // axis from 0 to 10, the value 2.5 lies a quarter across, and the limits 5 and 7.5 a half and
  // three quarters.
  const SweepPanel panel{"tone", "ms", {At(0, 0), At(10, 1), At(2.5, 0.5)}, {5}, {7.5}};
  const std::string svg = SweepPlotSvg("decoder", std::vector{panel});
  ASSERT_TRUE(WellNested(svg)) << svg;
  const std::vector<double> cx = Attribute(svg, "circle", "cx");
  const std::vector<double> cy = Attribute(svg, "circle", "cy");
  ASSERT_EQ(cx.size(), 3u);  // drawn in the order of their values: 0, 2.5, 10
  EXPECT_NEAR(cx[1], cx[0] + (cx[2] - cx[0]) / 4, 0.2);
  EXPECT_NEAR(cy[1], (cy[0] + cy[2]) / 2, 0.2);
  // In SVG y grows downwards, so the higher share has the smaller y.
  EXPECT_GT(cy[0], cy[2]) << "a share of 1 is drawn above a share of 0";
  // The limits: dashed lines, accept at the middle, reject three quarters across.
  std::vector<std::pair<double, std::string>> limits;
  // Only limits are expected to be dashed, which tells them from the other lines. Accept must be
  // drawn before reject for the checks by index to hold.
  for (const std::string& line : Elements(svg, "line")) {
    if (!Attr(line, "stroke-dasharray").empty()) {
      limits.emplace_back(std::stod(Attr(line, "x1")), Attr(line, "stroke"));
    }
  }
  ASSERT_EQ(limits.size(), 2u);
  EXPECT_NEAR(limits[0].first, (cx[0] + cx[2]) / 2, 0.2);
  EXPECT_NEAR(limits[1].first, cx[0] + (cx[2] - cx[0]) * 0.75, 0.2);
  EXPECT_NE(limits[0].second, limits[1].second) << "accept and reject in colours of their own";
  EXPECT_NE(svg.find(">accept<"), std::string::npos);
  EXPECT_NE(svg.find(">reject<"), std::string::npos);
}

TEST(SweepPlot, DrawsEachPointsIntervalAsABar) {
  // The share 0.5 lies midway between 0.3 and 0.7, so the bar must reach equally far above and
  // below the circle.
  const SweepPanel panel{"noise", "dB", {{12, {0.5, 0.3, 0.7}}}, {}, {}};
  const std::string svg = SweepPlotSvg("x", std::vector{panel});
  const double cy = Attribute(svg, "circle", "cy").at(0);
  std::vector<std::string> bars;
  for (const std::string& line : Elements(svg, "line")) {
    // The stroke colour is all that tells an interval bar from the other lines here, so this
    // literal must follow the plot's own colour.
    if (Attr(line, "stroke") == "#1f4e9c") bars.push_back(line);
  }
  ASSERT_EQ(bars.size(), 1u) << svg;
  const double low_y = std::stod(Attr(bars[0], "y1"));  // the low end, drawn lower
  const double high_y = std::stod(Attr(bars[0], "y2"));
  EXPECT_NEAR(low_y - cy, cy - high_y, 0.2);
  EXPECT_GT(low_y, high_y);
}

TEST(SweepPlot, ScalesTheAxisToRoundTicksHoldingEveryValueAndLimit) {
  // Ticks must enclose the values and limits at a round step: -5 to 5 widens to -6 to 6 in steps
  // of 2. A lone 40 gets an axis from 39 to 41, and a panel with nothing in it one from 0 to 1, so
  // that the range is never zero.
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
    // Fatal, as the loop below indexes the scale's ticks by the row's count.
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
  // The whole picture is searched, so no title or label used here may contain the letters "nan" or
  // "inf". The escaped "Q&amp;A" does not match the raw "Q&A".
  for (const char* bad : {"nan", "inf", "Q&A"}) EXPECT_EQ(svg.find(bad), std::string::npos) << bad;
}

// A decoder output named in Latin-1 or with control characters: the picture is still
// XML that xmllint takes, the bytes shown as messages show them.
TEST(SweepPlot, IsValidXmlForAnyTitle) {
  const std::vector<SweepPanel> panels{{"level", "dB", {At(1, 0), At(2, 1)}, {}, {}}};
  // The literal is split after \xe9 because a hex escape takes in every hex digit that follows,
  // and the "c" of "codeur" is one. The valid two-byte é must come through unchanged, while the
  // last three bytes encode a surrogate, which UTF-8 does not allow, and must be shown as escapes.
  const std::string title =
      "d\xe9"
      "codeur\x01\x1b[2J \xff\xfe caf\xc3\xa9 \xed\xa0\x80";
  const std::string svg = SweepPlotSvg(title, panels);
  EXPECT_NE(svg.find("d\\xe9codeur\\x01\\x1b[2J \\xff\\xfe caf\xc3\xa9 \\xed\\xa0\\x80"),
            std::string::npos)
      << svg;
  const quimbel::testing::TestFolder folder;
  const auto file = folder.Path() / "plot.svg";
  quimbel::testing::PutFile(file, svg);
  // The quotes keep a folder path with spaces in one argument.
  const std::string check = "xmllint --noout '" + file.string() + "' 2>&1";
  // The status is also nonzero when the shell cannot find xmllint, so the test needs it installed.
  EXPECT_EQ(std::system(check.c_str()), 0) << "xmllint refuses the picture";
}

}  // namespace
}  // namespace quimbel::testset
