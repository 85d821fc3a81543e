/*
 * Checks that TQ_ASSERT evaluates its condition once in builds with TQ_CHECKED on, where a broken
 * one stops the process with its place and text, and not at all in the others. run_holding is then
 * tried on two runs, inside and outside them; its refusals come from the same kind of check, so
 * both death tests skip themselves in unchecked builds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "curve_runs.h"
#include "invariants.h"

namespace {

#if defined(TQ_CHECKED) && TQ_CHECKED
constexpr bool kChecked = true;
#else
constexpr bool kChecked = false;
#endif

TEST(invariants, the_condition_is_evaluated_in_the_checked_builds_only) {
  int evaluations = 0;
  TQ_ASSERT(++evaluations == 1);
  EXPECT_EQ(kChecked ? 1 : 0, evaluations);
}

TEST(invariants, a_broken_invariant_stops_with_its_place_and_condition) {
  if (!kChecked) GTEST_SKIP() << "TQ_ASSERT checks nothing in this build";
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  const int two = 2;
  EXPECT_DEATH(TQ_ASSERT(two + two == 5),
               "invariants_test\\.cpp:[0-9]+: invariant failed: two \\+ two == 5");
}

TEST(invariants, run_holding_finds_the_run_of_a_unit) {
  // curve 1: units 3..7 in one run of 5, then units 8..9
  const std::vector<curve_run> runs = {{1, 1, 5, 3}, {1, 6, 2, 8}};
  EXPECT_EQ(&runs[0], &run_holding(runs, 3));
  EXPECT_EQ(&runs[0], &run_holding(runs, 7));
  EXPECT_EQ(&runs[1], &run_holding(runs, 9));
}

TEST(invariants, run_holding_refuses_an_index_no_run_holds) {
  if (!kChecked) GTEST_SKIP() << "TQ_ASSERT checks nothing in this build";
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  const std::vector<curve_run> runs = {{1, 1, 5, 3}, {1, 6, 2, 8}};
  // Unit 2 comes before the first run, so the search has no run to step back to; unit 10 is just
  // past the second run, which ends before 8 + 2 = 10.
  EXPECT_DEATH(run_holding(runs, 2), "invariant failed: after != runs.begin\\(\\)");
  EXPECT_DEATH(run_holding(runs, 10), "invariant failed: index < r.index \\+ r.count");
}
}  // namespace
