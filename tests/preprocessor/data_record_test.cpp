/*
 * Checks how points and segments are found by name and how a point's category and reference may
 * change. Tables are built in memory with new_point and new_spline, which number entries from 1,
 * so 0 can mean not found. Small fixed tables pin the search order and the refusals; random tables
 * then compare the indexed lookups with a plain search of the same data.
 */
#include <cstring>
#include <random>

#include "brute_force.h"
#include "test_support.h"
#include "data_record.h"

namespace {

data_rec named(std::initializer_list<const char*> names) {
  data_rec p;
  for (const char* n : names) new_point(p, n);
  return p;
}

// The hint is both input and output: the search starts past it, wraps at the end of the table and
// writes back the number found, or 0. From 2 in A B C, the name A is reached by way of 3 and comes
// out as 1.
TEST(chercher_point, searches_circularly_after_the_hint) {
  const data_rec p = named({"A", "B", "C"});
  struct row {
    const char* name;
    int hint, found;
  };
  for (const row& r : {row{"C", 2, 3}, row{"A", 2, 1}, row{"B", 0, 2}, row{"X", 2, 0},
                       row{"B", 2, 2}, row{"", 1, 0}}) {
    int hint = r.hint;
    chercher_point(p, r.name, &hint);
    EXPECT_EQ(r.found, hint) << r.name << " from " << r.hint;
  }
  const data_rec twice = named({"Q", "P", "R", "S", "P"});
  int hint = 3;
  chercher_point(twice, "P", &hint);
  EXPECT_EQ(5, hint);
  hint = 0;
  chercher_point(twice, "P", &hint);
  EXPECT_EQ(2, hint);
}

TEST(chercher_spline, finds_the_first_segment_of_a_name) {
  data_rec p;
  for (const char* n : {"AB", "BC", "BC"}) new_spline(p, n);
  EXPECT_EQ(3, p.nsplines);
  EXPECT_EQ(2, chercher_spline(p, "BC"));
  EXPECT_EQ(0, chercher_spline(p, "CD"));
}

using categories_test = workspace_test;

// A request is granted (0 to 4), ignored without error (1 asked to be 3 stays 1) or refused (1
// asked to be 2 drops to 0 with status 4). The text checked after the loop is that of the last
// row, so the row from -1 to 1 has to stay last.
TEST_F(categories_test, the_table_decides_every_role_change) {
  data_rec p;
  init_cat(p);
  p.points.resize(2);
  p.ids = {{}, {"A", 0}};
  // present category, requested, resulting (0 = refused)
  const int rows[][3] = {{0, 1, 1}, {0, 4, 4}, {1, 3, 1}, {1, 2, 0}, {2, 2, 2},
                         {2, 4, 0}, {3, 1, 1}, {3, 4, 3}, {3, 2, 0}, {4, 3, 3},
                         {4, 1, 0}, {0, 0, 0}, {0, 5, 0}, {-1, 1, 0}};
  for (const int* r : rows) {
    w.status = 0;
    p.points[1].category = r[0];
    set_category(w, p, 1, r[1]);
    EXPECT_EQ(r[2], p.points[1].category) << r[0] << " " << r[1];
    EXPECT_EQ(r[2] == 0 ? 4 : 0, w.status);
  }
  EXPECT_STREQ("point id \"A\" old category -1 required category 1\n", w.text);
}

TEST_F(categories_test, references_go_to_isolated_and_end_points_once) {
  data_rec p;
  p.points.resize(3);
  p.ids = {{}, {"A", 0}, {"B", 0}};
  p.points[1].category = 2;
  set_physique(w, p, 1, 0);  // no reference: a later one may still be set
  set_physique(w, p, 1, 5);
  set_physique(w, p, 1, 6);
  EXPECT_EQ(5, p.points[1].ref);
  p.points[2].category = 3;
  set_physique(w, p, 2, 4, 12);
  EXPECT_EQ(0, p.points[2].ref);
  EXPECT_EQ(
      "Warning: cannot set ref. 6 to point A (phys. 5 categ. 2)\n"
      "Warning: cannot set ref. 4 to point B (line 12)\n",
      logged());
  // Unlike a refused category, a refused reference is logged and leaves the status at 0.
  EXPECT_EQ(0, w.status);
}
}  // namespace

namespace {
TEST(name_lookups, the_index_gives_the_answers_of_the_plain_search) {
  std::mt19937 rng(20261215);
  for (int table = 0; table < 200; ++table) {
    data_rec p;
    const int n = 1 + static_cast<int>(rng() % 60);
    const int names = 1 + static_cast<int>(rng() % 12);  // few names: many duplicates
    for (int i = 0; i < n; ++i)                          // some unnamed
      new_point(p, rng() % 8 != 0 ? "P" + std::to_string(rng() % names) : std::string());
    const int segments = static_cast<int>(rng() % 20);
    for (int s = 1; s <= segments; ++s) new_spline(p, "S" + std::to_string(rng() % names));
    // Each search feeds on its own last result, so both chains must stay equal from lookup to
    // lookup.
    int hint = 0, plain_hint = 0;
    for (int lookup = 0; lookup < 100; ++lookup) {
      const std::string name = "P" + std::to_string(rng() % (names + 2));  // some missing
      // Resets both hints to a value from -3 to n + 2, past both ends of the table: -3 to 12 for n
      // = 10.
      if (rng() % 4 == 0) hint = plain_hint = static_cast<int>(rng() % (n + 6)) - 3;
      if (lookup == 50) {  // points and segments added after lookups join the index
        new_point(p, name);
        new_spline(p, "S" + std::to_string(rng() % (names + 2)));
      }
      chercher_point(p, name.c_str(), &hint);
      plain_chercher_point(p, name.c_str(), &plain_hint);
      ASSERT_EQ(plain_hint, hint) << table << " " << lookup << " " << name;
      const std::string segment = "S" + std::to_string(rng() % (names + 2));
      ASSERT_EQ(plain_chercher_spline(p, segment.c_str()), chercher_spline(p, segment.c_str()));
    }
  }
}
}  // namespace
