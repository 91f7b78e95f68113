// The deviation plot as a reader sees it: points over their limit marked,
// the legend whole however large the numbers, and an inch plot's envelope
// labelled in micro-inches.
#include "results/svg_plot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "png_ink.h"

namespace results {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

LinearityRecord Line(double scale) {
  LinearityRecord m;
  m.machine_key = "demo";
  m.machine_model = "B-1206";
  m.date_time = "2026-12-13T14:05:09";
  m.axis = "X";
  m.run_count = 1;
  for (int i = 0; i < 5; ++i) {
    const double d = scale * i;
    m.points.push_back({i + 1, 2 * i, 50.8 * i, {d}, d});
  }
  return m;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SvgPlotTest, APointOverItsLimitIsRinged) {
  std::string error;
  const LinearityRecord m = Line(1.0);  // 0 .. 4 um
  // Limits 1, 1.25, 1.5, 1.76, 2.02 um against means 0 to 4 um: points 3 to 5 fail.
  const Evaluation e = Evaluate(m, ParseMpe("1+L/200", error));
  std::size_t failing = 0;
  for (const PointVerdict& v : e.verdicts) failing += v.pass ? 0 : 1;
  ASSERT_EQ(failing, 3u);
  const std::string svg = DeviationPlotSvg(m, e);
  EXPECT_EQ(Count(svg, "class=\"over-limit\""), failing);
  EXPECT_THAT(svg, HasSubstr("Value over its limit"));
  const std::string passing = DeviationPlotSvg(m, Evaluate(m, ParseMpe("10+L/10", error)));
  EXPECT_EQ(Count(passing, "over-limit"), 0u);
  EXPECT_THAT(passing, Not(HasSubstr("Value over its limit")));
}

TEST(SvgPlotTest, AnInchPlotLabelsItsEnvelopeInMicroInches) {
  std::string error;
  LinearityRecord m = Line(0.5);
  m.metric_units = false;
  const std::string svg = DeviationPlotSvg(m, Evaluate(m, ParseMpe("2.5+L/300", error)));
  // 2.5 um = 98.4 uin; 1/300 um per mm = 3.333 uin per inch.
  EXPECT_THAT(svg, HasSubstr("\u00b1MPE 98.4+3.333\u00b7L \u00b5in (L in in)"));
  EXPECT_THAT(svg, Not(HasSubstr("2.5+L/300 \u00b5m")));
}

TEST(SvgPlotTest, TheLegendAndTicksAreNeverCutOff) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "rsvg-convert is not installed";
  std::string error;
  const std::string base = ::testing::TempDir() + "quillon_plot_" + std::to_string(::getpid());
  // A verdict line in long words (German's are) must not run off either.
  ResultTexts wordy;
  wordy.worst_point =
      "schlechtester Punkt ?1? (Fl\u00e4che ?2?, Messung ?5?) bei ?3? des Grenzwerts ?4? "
      "mit sehr ausf\u00fchrlicher Erl\u00e4uterung der Entscheidungsregel und der Mittelwerte";
  const struct {
    double scale;
    ResultTexts texts;
  } cases[] = {{0.5, {}}, {123456.7, {}}, {-98765432.1, {}}, {0.5, wordy}};
  for (const auto& [scale, texts] : cases) {
    const LinearityRecord m = Line(scale);
    const std::string svg =
        DeviationPlotSvg(m, Evaluate(m, ParseMpe("123456.5+L/0.001", error)), texts);
    std::ofstream(base + ".svg", std::ios::trunc) << svg;
    ASSERT_EQ(std::system(("rsvg-convert -b white -o " + base + ".png " + base + ".svg").c_str()),
              0);
    std::ifstream in(base + ".png", std::ios::binary);
    std::stringstream png;
    png << in.rdbuf();
    const std::string picture = png.str();
    const unsigned width =
        (static_cast<unsigned char>(picture[18]) << 8) | static_cast<unsigned char>(picture[19]);
    // Text running over the right edge would leave ink in the last columns.
    EXPECT_EQ(NonWhitePixels(picture, width - 6), 0) << "scale " << scale;
    EXPECT_GT(NonWhitePixels(picture), 5000);
  }
  std::filesystem::remove(base + ".svg");
  std::filesystem::remove(base + ".png");
}

}  // namespace
}  // namespace results
