// Whether a measurement can be one of the bar: the start face of each
// continuation pass against where the last face of the pass before stood,
// and the bar positions kept through the results file.
#include "results/plausibility.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "results/evaluation.h"
#include "results/results_json.h"

namespace results {
namespace {

using ::testing::HasSubstr;

// Two runs of two passes on a bar of 25.4 mm pitch, every deviation small:
// only the bar positions can make it invalid.
LinearityRecord TwoPositions() {
  LinearityRecord m;
  m.axis = "X";
  m.date_time = "2026-12-13T10:00:00";
  m.step_pitch_mm = 25.4;
  m.run_count = 2;
  for (int i = 0; i <= 20; ++i) m.certified_positions_mm.push_back(25.4 * i);
  m.passes = {{0, 18}, {0, 18}};
  for (int i = 0; i < 3; ++i) {
    LinearityPoint p;
    p.number = i + 1;
    p.face = 9 * i;
    p.nominal_mm = 228.6 * i;
    p.deviations_um = {0.5, 0.7};
    p.mean_um = 0.6;
    m.points.push_back(p);
  }
  m.bar_positions = {{1, 2, 0, 457.2, 457.2}, {2, 1, 0, 0, 0.3}, {2, 2, 0, -457.2, -457.2}};
  return m;
}

TEST(PlausibilityTest, AContinuationPassMustStartWhereThePassBeforeEnded) {
  struct Case {
    const char* what;
    double found_mm;     // run 1's start face; expected 457.2 mm
    double pitch_mm;     // the record's step pitch (0: an older file without it)
    const char* reason;  // of run 1; nullptr when valid
  };
  const Case cases[] = {
      {"moved as asked", 457.2, 25.4, nullptr},
      {"a probe radius off", 455.2, 25.4, nullptr},
      {"just within half a pitch", 457.2 - 12.69, 25.4, nullptr},
      {"just beyond half a pitch", 457.2 + 12.71, 25.4, "stands at 469.910 mm"},
      {"one face short", 431.8, 25.4, "stands at 431.800 mm"},
      {"not moved", 0, 25.4,
       "run 1, pass 2: the bar was not moved as asked: its start face 0 stands at 0.000 mm, not "
       "where the last face of pass 1 stood (457.200 mm, within 12.700 mm)"},
      {"not moved, pitch from the certified positions", 0, 0, "within 12.700 mm"},
      {"no reading", NAN, 25.4, "stands at nan mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinearityRecord m = TwoPositions();
    m.step_pitch_mm = c.pitch_mm;
    m.bar_positions[0].found_mm = c.found_mm;
    const auto run1 = CheckRun(m, 1, 100);
    if (!c.reason) {
      EXPECT_THAT(run1, ::testing::IsEmpty());
    } else {
      ASSERT_EQ(run1.size(), 1u);
      EXPECT_THAT(run1[0], HasSubstr(c.reason));
    }
    EXPECT_THAT(CheckRun(m, 2, 100), ::testing::IsEmpty()) << "run 2 moved as asked";
  }
}

// A later run starts where the first run started; the bar left in its last
// position is a whole move off.
TEST(PlausibilityTest, ALaterRunMustFindTheBarMovedBack) {
  LinearityRecord m = TwoPositions();
  m.bar_positions[1].found_mm = 457.2;
  EXPECT_THAT(CheckRun(m, 1, 100), ::testing::IsEmpty());
  EXPECT_THAT(CheckRun(m, 2, 100),
              ::testing::ElementsAre(
                  "run 2, pass 1: the bar was not moved back as asked: its start face 0 stands at "
                  "457.200 mm, not where it stood in run 1 (0.000 mm, within 12.700 mm)"));
}

// The bar positions travel in the results file, so that a file imported
// into the history or read by `quillon results` is still invalid.
TEST(PlausibilityTest, ABarNotMovedStaysInvalidThroughTheResultsFile) {
  LinearityRecord m = TwoPositions();
  m.bar_positions[2].found_mm = 0.25;
  const std::string text = ResultsJson(m, Evaluate(m, EvaluationOptions{}));
  std::string error;
  const auto read = ParseResultsJson(text, error);
  ASSERT_TRUE(read) << error;
  ASSERT_EQ(read->measurement.bar_positions.size(), 3u);
  const BarPosition& b = read->measurement.bar_positions[2];
  EXPECT_EQ(b.run, 2);
  EXPECT_EQ(b.pass, 2);
  EXPECT_EQ(b.start_face, 0);
  EXPECT_EQ(b.expected_mm, -457.2);
  EXPECT_EQ(b.found_mm, 0.25);
  const Evaluation e = Evaluate(read->measurement, read->Options());
  ASSERT_EQ(e.invalid_reasons.size(), 1u);
  EXPECT_THAT(e.invalid_reasons[0], HasSubstr("run 2, pass 2: the bar was not moved as asked"));

  // A single position writes no bar positions, as before.
  m.bar_positions.clear();
  EXPECT_THAT(ResultsJson(m, Evaluate(m, EvaluationOptions{})),
              ::testing::Not(HasSubstr("bar_positions")));
}

}  // namespace
}  // namespace results
