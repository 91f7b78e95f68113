// The evaluation of a measurement against hand-computed cases, and the MPE
// text form.
#include "results/evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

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
  auto set = [&](std::size_t i, double um) {
    m.points[i].mean_um = um;
    m.points[i].deviations_um = {um};
  };
  set(0, 1.0);   // 40 %
  set(1, -2.8);  // 80 %
  set(2, 2.7);   // 60 %
  Evaluation e = Evaluate(m, mpe);
  EXPECT_TRUE(e.pass);
  EXPECT_EQ(e.worst_point, 1);
  EXPECT_NEAR(e.worst_share, 0.8, 1e-12);
  EXPECT_STREQ(VerdictText(e), "PASS");

  set(2, -5.4);  // 120 % of 4.5
  e = Evaluate(m, mpe);
  EXPECT_FALSE(e.pass);
  EXPECT_FALSE(e.verdicts[2].pass);
  EXPECT_EQ(e.worst_point, 2);
  EXPECT_NEAR(e.worst_share, 1.2, 1e-12);
}

// The case: a limit of 5.74 um (2.5+L/300 at 972 mm) and a first
// run of 6.5 um whose mean passes at 96.8 %.
TEST(EvaluationTest, EverySingleValueIsJudged) {
  std::string error;
  const auto mpe = ParseMpe("2.5+L/300", error);
  struct Case {
    std::vector<double> runs;
    bool pass, mean_pass;
    int worst_run;
    double worst_share;
  };
  const Case cases[] = {
      {{6.5, 5.0, 5.17}, false, true, 1, 6.5 / 5.74},
      {{-6.0, 1.0, 2.0}, false, true, 1, 6.0 / 5.74},
      {{1.0, 2.0, -5.74}, true, true, 3, 1.0},  // at the limit passes
      {{1.0, 2.0, 3.0}, true, true, 3, 3.0 / 5.74},
      {{6.0, 6.0, 6.0}, false, false, 1, 6.0 / 5.74},
  };
  for (const Case& c : cases) {
    LinearityRecord m = Linear(
        2, [](double) { return 0.0; }, 3);
    m.points[1].nominal_mm = 972;
    m.points[1].deviations_um = c.runs;
    m.points[1].mean_um = (c.runs[0] + c.runs[1] + c.runs[2]) / 3;
    const Evaluation e = Evaluate(m, mpe);
    EXPECT_EQ(e.pass, c.pass) << c.runs[0];
    EXPECT_EQ(e.mean_pass, c.mean_pass) << c.runs[0];
    EXPECT_EQ(e.worst_point, 1);
    EXPECT_EQ(e.worst_run, c.worst_run) << c.runs[0];
    EXPECT_NEAR(e.worst_share, c.worst_share, 1e-12) << c.runs[0];
    EXPECT_NEAR(e.worst_mean_share, std::fabs(m.points[1].mean_um) / 5.74, 1e-12);
  }
}

// Inputs with every component switched off.
UncertaintyInputs NoUncertainty() {
  UncertaintyInputs in;
  in.bar_uncertainty = {0, INFINITY};
  in.expansion_coefficient = in.expansion_uncertainty = 0;
  in.temperature_offset = in.temperature_uncertainty = 0;
  in.misalignment = 0;
  return in;
}

// U(L) at 1000 mm, by hand: each component alone, then all together.
TEST(EvaluationTest, UncertaintyBudgetByHand) {
  struct Case {
    const char* what;
    void (*set)(UncertaintyInputs&);
    double repeatability_um;
    double expanded_um;
  };
  const Case cases[] = {
      // U_bar(1000) = 1 + 1000/1000 = 2 um, k = 2: u = 1, U = 2.
      {"bar",
       [](UncertaintyInputs& in) {
         in.bar_uncertainty = {1, 1000};
       },
       0, 2},
      // 1E6 um x 2 K x 1E-6/K = 2 um: U = 4.
      {"expansion coefficient",
       [](UncertaintyInputs& in) {
         in.temperature_offset = 2;
         in.expansion_uncertainty = 1;
       },
       0, 4},
      // 1E6 um x 11.5E-6/K x 0.2 K = 2.3 um: U = 4.6.
      {"temperature",
       [](UncertaintyInputs& in) {
         in.expansion_coefficient = 11.5;
         in.temperature_uncertainty = 0.2;
       },
       0, 4.6},
      // 1E6 um x (1E-3)^2 / 2 / sqrt 3 = 0.288675 um: U = 0.577350.
      {"misalignment", [](UncertaintyInputs& in) { in.misalignment = 1; }, 0, 1 / std::sqrt(3.0)},
      {"repeatability", [](UncertaintyInputs&) {}, 1, 2},
      // 2 x sqrt(1 + 4 + 5.29 + 1/12 + 1) = 6.744875 um.
      {"all",
       [](UncertaintyInputs& in) {
         in.bar_uncertainty = {1, 1000};
         in.temperature_offset = 2;
         in.expansion_uncertainty = 1;
         in.expansion_coefficient = 11.5;
         in.temperature_uncertainty = 0.2;
         in.misalignment = 1;
       },
       1, 2 * std::sqrt(10.29 + 1.0 / 12 + 1)},
  };
  for (const Case& c : cases) {
    UncertaintyInputs in = NoUncertainty();
    c.set(in);
    EXPECT_NEAR(PointBudget(in, 1000, c.repeatability_um).Expanded(), c.expanded_um, 1e-9)
        << c.what;
    EXPECT_NEAR(PointBudget(in, -1000, c.repeatability_um).Expanded(), c.expanded_um, 1e-9)
        << c.what << " (negative length)";
  }
}

TEST(EvaluationTest, RepeatabilityIsThePooledStandardDeviationOfAValue) {
  LinearityRecord m = Linear(
      2, [](double) { return 0.0; }, 3);
  m.points[0].deviations_um = {1, 2, 3};  // variance 1, 2 degrees of freedom
  m.points[1].deviations_um = {0, 0, 0};
  EXPECT_NEAR(PooledRepeatabilityUm(m), std::sqrt(2.0 / 4), 1e-12);
  EXPECT_EQ(PooledRepeatabilityUm(Linear(
                2, [](double) { return 1.0; }, 1)),
            0);
}

// Limit 5.74 um at 972 mm; the bar alone gives U = 1 + 972/1000 = 1.972 um,
// so guarded acceptance asks for 3.768 um at most.
TEST(EvaluationTest, GuardedAcceptanceTurnsABorderlinePassIntoAFail) {
  std::string error;
  EvaluationOptions options;
  options.mpe = ParseMpe("2.5+L/300", error);
  options.uncertainty = NoUncertainty();
  options.uncertainty.bar_uncertainty = {1, 1000};
  struct Case {
    double value;
    DecisionRule rule;
    bool pass;
  };
  const Case cases[] = {
      {5.5, DecisionRule::kSimple, true},    {5.5, DecisionRule::kGuarded, false},
      {3.768, DecisionRule::kGuarded, true}, {-3.8, DecisionRule::kGuarded, false},
      {6.0, DecisionRule::kSimple, false},   {6.0, DecisionRule::kGuarded, false},
  };
  for (const Case& c : cases) {
    LinearityRecord m = Linear(2, [](double) { return 0.0; });
    m.points[1].nominal_mm = 972;
    m.points[1].deviations_um = {c.value};
    m.points[1].mean_um = c.value;
    options.rule = c.rule;
    const Evaluation e = Evaluate(m, options);
    EXPECT_EQ(e.pass, c.pass) << c.value << " " << DecisionRuleName(c.rule);
    EXPECT_NEAR(e.uncertainty_um[1], 1.972, 1e-12);
    EXPECT_NEAR(e.verdicts[1].acceptance_um, c.rule == DecisionRule::kGuarded ? 3.768 : 5.74,
                1e-12);
    EXPECT_EQ(e.rule, c.rule);
  }
}

TEST(EvaluationTest, UncertaintyInputsFromText) {
  UncertaintyInputs in;
  std::string error;
  EXPECT_EQ(in.defaults.size(), 6u);
  EXPECT_TRUE(in.Set("bar_uncertainty", "0.5+L/2000", error)) << error;
  EXPECT_TRUE(in.Set("misalignment", " 0.2 ", error)) << error;
  EXPECT_EQ(in.Get("bar_uncertainty"), "0.5+L/2000");
  EXPECT_EQ(in.misalignment, 0.2);
  EXPECT_EQ(in.defaults,
            (std::vector<std::string>{"expansion_coefficient", "expansion_uncertainty",
                                      "temperature_offset", "temperature_uncertainty"}));
  for (const auto& [name, value] :
       std::vector<std::pair<std::string, std::string>>{{"misalignment", "-1"},
                                                        {"misalignment", "abc"},
                                                        {"misalignment", ""},
                                                        {"bar_uncertainty", "0.5"},
                                                        {"colour", "1"},
                                                        {"temperature_offset", "inf"}}) {
    error.clear();
    EXPECT_FALSE(in.Set(name, value, error)) << name << "=" << value;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(in.misalignment, 0.2);
}

TEST(EvaluationTest, CorrectionFactorRemovesTheScaleError) {
  Evaluation e;
  e.scale_error_um_per_m = 6.524;
  EXPECT_NEAR(CorrectionFactor(e), 0.99999348, 5e-9);
  EXPECT_DOUBLE_EQ(CorrectionFactor(e) * (1 + 6.524e-6), 1);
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
