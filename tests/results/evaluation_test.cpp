// The evaluation of a measurement against hand-computed cases, and the MPE
// text form.
#include "results/evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace results {
namespace {

// Points every 100 mm with the mean deviation `f(L)` in every run.
LinearityRecord Linear(int count, double (*f)(double), int runs = 1) {
  LinearityRecord m;
  m.run_count = runs;
  for (int i = 0; i < count; ++i) {
    LinearityPoint p;
    p.number = i + 1;
    p.face = 4 * i;
    p.nominal_mm = 100.0 * i;
    p.mean_um = f(p.nominal_mm);
    p.deviations_um.assign(static_cast<std::size_t>(runs), p.mean_um);
    m.points.push_back(p);
  }
  return m;
}

TEST(EvaluationTest, HandComputedCases) {
  // A pure scale error of 5 um/m: its slope exactly, no residual.
  Evaluation e = Evaluate(Linear(11, [](double l) { return 0.005 * l; }), std::nullopt);
  EXPECT_NEAR(e.scale_error_um_per_m, 5, 1e-12);
  EXPECT_NEAR(e.intercept_um, 0, 1e-12);
  EXPECT_NEAR(e.max_residual_um, 0, 1e-12);
  EXPECT_NEAR(e.range_um, 5, 1e-12);
  EXPECT_FALSE(e.repeatability_um);
  EXPECT_STREQ(VerdictText(e), "no MPE");

  // A bump of 3 um at 200 mm on five points 0..400: the line is
  // 0.6 + 0 * L, so the residual is 3 - 0.6 = 2.4 um.
  e = Evaluate(Linear(5, [](double l) { return l == 200 ? 3.0 : 0.0; }), std::nullopt);
  EXPECT_NEAR(e.scale_error_um_per_m, 0, 1e-12);
  EXPECT_NEAR(e.intercept_um, 0.6, 1e-12);
  EXPECT_NEAR(e.max_residual_um, 2.4, 1e-12);

  // One point: a flat line through it.
  e = Evaluate(Linear(1, [](double) { return 1.5; }), std::nullopt);
  EXPECT_EQ(e.scale_error_um_per_m, 0);
  EXPECT_EQ(e.intercept_um, 1.5);
}

TEST(EvaluationTest, RepeatabilityIsTheLargestSpreadAtOnePoint) {
  LinearityRecord m = Linear(
      3, [](double) { return 0.0; }, 3);
  m.points[1].deviations_um = {1.0, -0.5, 0.25};
  m.points[2].deviations_um = {2.0, 2.5, 2.25};
  const Evaluation e = Evaluate(m, std::nullopt);
  ASSERT_TRUE(e.repeatability_um);
  EXPECT_DOUBLE_EQ(*e.repeatability_um, 1.5);
}

TEST(EvaluationTest, MpeVerdictAndWorstPoint) {
  std::string error;
  const auto mpe = ParseMpe("2.5+L/300", error);
  ASSERT_TRUE(mpe) << error;
  // Limits at 0, 300, 600 mm: 2.5, 3.5, 4.5 um.
  LinearityRecord m = Linear(3, [](double) { return 0.0; });
  for (auto& p : m.points) p.nominal_mm *= 3;
  m.points[0].mean_um = 1.0;   // 40 %
  m.points[1].mean_um = -2.8;  // 80 %
  m.points[2].mean_um = 2.7;   // 60 %
  Evaluation e = Evaluate(m, mpe);
  EXPECT_TRUE(e.pass);
  EXPECT_EQ(e.worst_point, 1);
  EXPECT_NEAR(e.worst_share, 0.8, 1e-12);
  EXPECT_STREQ(VerdictText(e), "PASS");

  m.points[2].mean_um = -5.4;  // 120 % of 4.5
  e = Evaluate(m, mpe);
  EXPECT_FALSE(e.pass);
  EXPECT_FALSE(e.verdicts[2].pass);
  EXPECT_EQ(e.worst_point, 2);
  EXPECT_NEAR(e.worst_share, 1.2, 1e-12);
}

TEST(EvaluationTest, MpeText) {
  struct Case {
    const char* text;
    bool ok;
    double a, k;
  };
  const Case cases[] = {
      {"2.5+L/300", true, 2.5, 300},  {" 1.8 + L / 400 ", true, 1.8, 400},
      {"0+L/1000", true, 0, 1000},    {"2.5", false, 0, 0},
      {"2.5+L/0", false, 0, 0},       {"-1+L/300", false, 0, 0},
      {"2,5+L/300", false, 0, 0},     {"", false, 0, 0},
      {"2.5+X/300", false, 0, 0},     {"1e-05+L/300", true, 0.00001, 300},
      {"2.5+L/3e+2", true, 2.5, 300}, {"inf+L/300", false, 0, 0},
      {"2.5+L/1e999", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto mpe = ParseMpe(c.text, error);
    EXPECT_EQ(mpe.has_value(), c.ok) << c.text;
    if (mpe) {
      EXPECT_EQ(mpe->a_um, c.a);
      EXPECT_EQ(mpe->k, c.k);
    } else {
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
  // The text is written without an exponent and reads back as the same MPE.
  for (const auto& [mpe, text] : {std::pair<Mpe, std::string>{{2.5, 300}, "2.5+L/300"},
                                  {{0.00001, 300}, "0.00001+L/300"},
                                  {{1.0 / 3, 1e7}, "0.3333333333333333+L/10000000"},
                                  {{1e22, 0.5}, "10000000000000000000000+L/0.5"}}) {
    EXPECT_EQ(mpe.Text(), text);
    std::string error;
    const auto back = ParseMpe(mpe.Text(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->a_um, mpe.a_um);
    EXPECT_EQ(back->k, mpe.k);
  }
}

}  // namespace
}  // namespace results
