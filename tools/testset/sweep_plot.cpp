/*
 * Draws sweep panels as one SVG string, built by appending elements from back to front.
 * SweepPlotSvg sizes the page and gives each panel its origin; Panel asks ScaleOf for the value
 * axis, maps values and shares to pixels, and draws frame, grid, limits and points in that order,
 * so that later elements lie over earlier ones. Coordinates pass through Px, and visible text
 * through Escaped, which keeps the document well-formed whatever bytes a title holds.
 */
#include "tools/testset/sweep_plot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "tools/utf8.h"

namespace quimbel::testset {

namespace {

constexpr int kPanelsPerRow = 2;
constexpr double kPanelWidth = 460;
constexpr double kPanelHeight = 280;
constexpr double kTitleHeight = 40;
// The plot area inside a panel.
constexpr double kLeft = 56;
constexpr double kRight = 16;
constexpr double kTop = 30;
constexpr double kBottom = 44;
constexpr int kAimedTicks = 6;

constexpr std::string_view kAcceptColour = "#1b7f3b";
constexpr std::string_view kRejectColour = "#b3261e";
constexpr std::string_view kPointColour = "#1f4e9c";

// Six significant digits in the shortest general form hide rounding noise in computed ticks:
// 0.30000000000000004 becomes "0.3". std::to_chars ignores the locale, so the decimal mark stays
// the point that SVG requires.
std::string Number(double value) {
  if (std::fabs(value) < 1e-9) value = 0;  // no "-0" or 1e-17 at a tick meant as 0
  std::array<char, 32> text{};
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 6);
  // to_chars writes no terminating zero, so the string's end comes from the returned pointer.
  return std::string(text.data(), result.ptr);
}

// Pixels, to a tenth.
std::string Px(double value) { return Number(std::round(value * 10) / 10); }

// A code point that XML 1.0 allows in a text.
bool IsXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// How many bytes the UTF-8 sequence at the start of `text` takes, if it is one well
// formed character that XML allows; 0 otherwise.
std::size_t XmlCharacterBytes(std::string_view text) {
  // The lead byte only proposes a length; `text` must not be empty. A stray continuation byte such
  // as 0x80 is proposed as 2 and left for the decoder to turn down.
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (length > text.size()) return 0;
  // Decoding just the proposed bytes keeps a bad byte further on from spoiling the verdict on this
  // character.
  const auto decoded = DecodeUtf8(text.substr(0, length));
  const auto* code_points = std::get_if<std::u32string>(&decoded);
  return code_points && code_points->size() == 1 && IsXmlCharacter(code_points->front()) ? length
                                                                                         : 0;
}

// The text as XML character data; a byte that is not part of a character XML allows
// (a control character, Latin-1) is shown as \xNN, as messages show it.
std::string Escaped(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t bytes = XmlCharacterBytes(text);
    if (bytes == 0) {
      char shown[8];
      std::snprintf(shown, sizeof shown, "\\x%02x", static_cast<unsigned char>(text.front()));
      out += shown;
      // Dropping a single byte, not the proposed length, lets the next pass pick up a valid
      // character right behind the bad one.
      text.remove_prefix(1);
      continue;
    }
    // Comparing the first byte is enough, since in UTF-8 the bytes of a longer character are all
    // 0x80 or above and cannot equal one of these four.
    switch (text.front()) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.append(text.substr(0, bytes));
    }
    text.remove_prefix(bytes);
  }
  return out;
}

// A step of 1, 2 or 5 times a power of ten giving about `kAimedTicks` ticks.
double TickStep(double span) {
  // `span` must be above 0 for the logarithm. A span of 24 gives a raw step of 4 and a power of 1,
  // so 1 and 2 are too small and 5 is taken.
  const double raw = span / kAimedTicks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  // Reached when the raw step lies between 5 and 10 times the power: a span of 50 gives 8.33 and
  // so a step of 10.
  return 10 * power;
}

std::string Line(double x1, double y1, double x2, double y2, std::string_view style) {
  return "<line x1=\"" + Px(x1) + "\" y1=\"" + Px(y1) + "\" x2=\"" + Px(x2) + "\" y2=\"" + Px(y2) +
         "\" " + std::string(style) + "/>\n";
}

// `text` is escaped here, so callers pass it plain; escaping it beforehand would show the
// entities. `anchor` and `extra` go in as markup, and `extra` must bring its own leading space.
std::string Text(double x, double y, std::string_view anchor, std::string_view text,
                 std::string_view extra = "") {
  return "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" text-anchor=\"" + std::string(anchor) +
         "\"" + std::string(extra) + ">" + Escaped(text) + "</text>\n";
}

std::string Panel(const SweepPanel& panel, double origin_x, double origin_y) {
  const PanelScale scale = ScaleOf(panel);
  const double width = kPanelWidth - kLeft - kRight;
  const double height = kPanelHeight - kTop - kBottom;
  const double left = origin_x + kLeft;
  const double top = origin_y + kTop;
  // Linear from the left edge at scale.low to the right edge at scale.high; ScaleOf keeps the two
  // apart, so the division holds. On an axis from -15 to 10, the value 0 lands 15/25 of the 388
  // pixels in, at 232.8.
  auto x_of = [&](double v) { return left + (v - scale.low) / (scale.high - scale.low) * width; };
  // SVG's y grows downward, hence 1 - share: a share of 1 is the top edge and 0 the bottom.
  auto y_of = [&](double share) { return top + (1 - share) * height; };

  std::string svg = Text(origin_x + kPanelWidth / 2, origin_y + 18, "middle", panel.title,
                         " font-weight=\"bold\"");
  svg += "<rect x=\"" + Px(left) + "\" y=\"" + Px(top) + "\" width=\"" + Px(width) +
         "\" height=\"" + Px(height) + "\" fill=\"none\" stroke=\"#444\"/>\n";
  for (const double share : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    svg += Line(left, y_of(share), left + width, y_of(share), "stroke=\"#ddd\"");
    // A text's y is its baseline, so 4 pixels down brings the label about level with its grid
    // line.
    svg += Text(left - 6, y_of(share) + 4, "end", Number(share * 100) + " %");
  }
  for (const double tick : scale.ticks) {
    svg += Line(x_of(tick), top + height, x_of(tick), top + height + 5, "stroke=\"#444\"");
    svg += Text(x_of(tick), top + height + 18, "middle", Number(tick));
  }
  svg += Text(left + width / 2, top + height + 36, "middle", panel.unit);
  // One dashed line of full height per limit, with its label just above the frame. ScaleOf counts
  // the limits in, so they fall inside the axis even where no point was measured.
  const auto limits = [&](const std::vector<double>& values, std::string_view colour,
                          std::string_view label) {
    std::string out;
    for (const double v : values) {
      out += Line(x_of(v), top, x_of(v), top + height,
                  "stroke=\"" + std::string(colour) + "\" stroke-dasharray=\"6 4\"");
      out += Text(x_of(v), top - 4, "middle", std::string(label),
                  " fill=\"" + std::string(colour) + "\" font-size=\"10\"");
    }
    return out;
  };
  svg += limits(panel.accept_limits, kAcceptColour, "accept");
  svg += limits(panel.reject_limits, kRejectColour, "reject");

  // Sorted in a copy, because the polyline joins points in the order given and the panel is const.
  std::vector<SweepPoint> points = panel.points;
  std::sort(points.begin(), points.end(),
            [](const SweepPoint& a, const SweepPoint& b) { return a.value < b.value; });
  // A single point has no line to draw and gets just its bar and dot below.
  if (points.size() > 1) {
    std::string path;
    for (const SweepPoint& p : points) {
      path += (path.empty() ? "" : " ") + Px(x_of(p.value)) + "," + Px(y_of(p.share.value));
    }
    svg += "<polyline points=\"" + path + "\" fill=\"none\" stroke=\"" + std::string(kPointColour) +
           "\"/>\n";
  }
  for (const SweepPoint& p : points) {
    const std::string colour = "stroke=\"" + std::string(kPointColour) + "\"";
    // The upright bar spans the share's interval; the dot comes after it so that it stays on top.
    svg += Line(x_of(p.value), y_of(p.share.low), x_of(p.value), y_of(p.share.high), colour);
    svg += "<circle cx=\"" + Px(x_of(p.value)) + "\" cy=\"" + Px(y_of(p.share.value)) +
           "\" r=\"3\" fill=\"" + std::string(kPointColour) + "\"/>\n";
  }
  return svg;
}

}  // namespace

PanelScale ScaleOf(const SweepPanel& panel) {
  std::vector<double> values;
  for (const SweepPoint& p : panel.points) values.push_back(p.value);
  values.insert(values.end(), panel.accept_limits.begin(), panel.accept_limits.end());
  values.insert(values.end(), panel.reject_limits.begin(), panel.reject_limits.end());
  // With no points and no limits the axis is 0 to 1, which still gives x_of a width to divide by.
  if (values.empty()) return {0, 1, {0, 1}};
  double low = *std::min_element(values.begin(), values.end());
  double high = *std::max_element(values.begin(), values.end());
  // Without the widening, TickStep would take the logarithm of 0 and x_of would divide by 0.
  if (high - low < 1e-9) {  // one value: a unit either side of it
    low -= 1;
    high += 1;
  }
  // Values from -14 to 10 give a step of 5, an axis from -15 to 10 and six ticks.
  const double step = TickStep(high - low);
  // The axis runs from tick to tick, holding every value.
  PanelScale scale{std::floor(low / step) * step, std::ceil(high / step) * step, {}};
  // The axis length is a whole number of steps but for floating-point error, so it is rounded, not
  // truncated, lest the last tick be lost. Each tick is then computed from the low end, so errors
  // do not add up.
  const auto ticks = static_cast<int>(std::lround((scale.high - scale.low) / step));
  for (int i = 0; i <= ticks; ++i) scale.ticks.push_back(scale.low + i * step);
  return scale;
}

std::string SweepPlotSvg(std::string_view title, std::span<const SweepPanel> panels) {
  // Rounds up, so that an odd last panel gets its own row: 3 panels make 2 rows and a picture 600
  // high.
  const auto rows = static_cast<int>((panels.size() + kPanelsPerRow - 1) / kPanelsPerRow);
  const double width = kPanelsPerRow * kPanelWidth;
  const double height = kTitleHeight + rows * kPanelHeight;
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      Px(width) + "\" height=\"" + Px(height) + "\" viewBox=\"0 0 " + Px(width) + " " + Px(height) +
      "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" +
      Text(width / 2, 26, "middle", title, " font-size=\"16\" font-weight=\"bold\"");
  for (std::size_t i = 0; i < panels.size(); ++i) {
    // The remainder picks the column and the quotient the row: panel 2 starts at x 0, y 320.
    const double x = static_cast<double>(i % kPanelsPerRow) * kPanelWidth;
    const double y = kTitleHeight + static_cast<double>(i / kPanelsPerRow) * kPanelHeight;
    svg += "<g>\n" + Panel(panels[i], x, y) + "</g>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace quimbel::testset
