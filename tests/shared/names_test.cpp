/*
 * Checks the names kept beside a G record, from the escaping of a single name up to a whole run.
 * Names are written to a captured text and read back against the counts of points and curves that
 * G has; a record that matches serves lookups by number, and where no name is known the lookups
 * return the number itself. A names file that does not fit is set aside with a reason and does not
 * make the run fail.
 */
#include "names.h"

#include <string>

#include "curve_cases.h"
#include "run_files.h"
#include "test_support.h"

namespace {

// A G of three points and two curves: only its counts matter to the names.
g_data three_points_two_curves() {
  g_data g;
  g.np = 3;
  g.ninterior = 3;
  g.nsplines = 2;
  g.coor = {0, 0, 1, 0, 1, 1};
  g.imposes.resize(1);
  g.extremites.resize(1);
  g.domaines.resize(1);
  // Curves are numbered from 1, and so are the positions in a curve, hence the unused slot 0 in
  // both; coor has none and holds 2 * 3 values.
  g.splines.resize(3);
  g.splines[1].points = {0, 0, 1, 2, 0};
  g.splines[1].count = 4;
  g.splines[2].points = {0, 0, 2, 3, 0};
  g.splines[2].count = 4;
  return g;
}

run_names some_names() {
  run_names n;
  n.present = true;
  // The explicit length of 13 keeps the zero byte and the z after it, where a plain literal would
  // end at that byte. Point 3 has a line but an empty name.
  n.points = {{}, {"A", 3}, {std::string_view("we ird\"\\\x01\xc3\xa9\0z", 13), 4}, {"", 9}};
  n.curves = {{}, {"BOTTOM", 8}, {"ARC", 9}};
  return n;
}

using names_test = workspace_test;

TEST(names, a_name_of_any_byte_reads_back_from_one_quoted_word) {
  for (const std::string& name : {std::string(), std::string("A"), std::string("a b\t\"c\\"),
                                  std::string("\x00\x7f\xff\xc3\xa9", 5)}) {
    const std::string word = tqs_file_text(name);
    EXPECT_EQ(std::string::npos, word.find_first_of(" \t\n\r", 0)) << word;
    std::string back = "unchanged";
    ASSERT_TRUE(tqs_file_text_read(word, &back)) << word;
    EXPECT_EQ(name, back);
  }
  EXPECT_EQ("\"a\\x20b\\x22c\\x5c\"", tqs_file_text("a b\"c\\"));
  // Missing quotes, a quote inside, and escapes that are not an x with two hexadecimal digits; a
  // refusal must leave the output as it was.
  for (const char* bad :
       {"", "\"", "A", "\"A", "A\"", "\"a\"b\"", "\"\\x4\"", "\"\\y41\"", "\"\\xg1\"", "\"\\\""}) {
    std::string out = "unchanged";
    EXPECT_FALSE(tqs_file_text_read(bad, &out)) << bad;
    EXPECT_EQ("unchanged", out);
  }
}

TEST_F(names_test, the_file_reads_back_and_the_lookups_fall_back_to_numbers) {
  const run_names n = some_names();
  const std::string text = captured([&](FILE* f) { write_names(w, f, n); });
  EXPECT_EQ(
      "points 3\n1 3 \"A\"\n2 4 \"we\\x20ird\\x22\\x5c\\x01\\xc3\\xa9\\x00z\"\n3 9 \"\"\n"
      "curves 2\n1 8 \"BOTTOM\"\n2 9 \"ARC\"\n",
      text);
  FILE* f = stream_of(text);
  run_names back;
  std::string why;
  ASSERT_TRUE(read_names(w, f, 3, 2, back, why)) << why;
  std::fclose(f);
  EXPECT_TRUE(back.present);
  EXPECT_EQ(n.points[2].name, back.point_name(2));
  EXPECT_EQ("3", back.point_name(3));  // an arc's point has no name
  EXPECT_EQ(9, back.point_line(3));
  EXPECT_EQ("BOTTOM", back.curve_name(1));
  EXPECT_EQ("A (line 3)", shown_point(back, 1));
  // Unlike in the written form, the space, the quote and the backslash stay as they are here,
  // while the bytes 01, c3, a9 and 00 are escaped.
  EXPECT_EQ("we ird\"\\\\x01\\xc3\\xa9\\x00z (line 4)", shown_point(back, 2));
  EXPECT_EQ("ARC (line 9)", shown_curve(back, 2));
  // Without a name the line is left out too, although point_line knows it is 9.
  EXPECT_EQ("3", shown_point(back, 3));

  const run_names none;  // no names file: the numbers
  EXPECT_EQ("4", none.point_name(4));
  EXPECT_EQ("2", none.curve_name(2));
  EXPECT_EQ(0, none.curve_line(2));
  EXPECT_EQ("7", shown_curve(none, 7));
  EXPECT_EQ("0", back.point_name(0));  // out of range: the number too
  EXPECT_EQ("4", back.point_name(4));
}

// Names written straight into the writer's buffer, or beside it when they
// do not fit what is left of it: names of every length across its end, and
// one longer than the buffer itself.
TEST_F(names_test, names_of_any_length_read_back_across_the_writers_buffer) {
  run_names n;
  n.points.resize(1);
  n.curves.resize(1);
  // Lengths cycle through 0..96. When k is a multiple of 5 the name is made of spaces, each
  // written as four characters, so 96 of them take 384. The loop ends with 59999 points beside the
  // padding slot, the count given to read_names below.
  for (int k = 1; n.points.size() < 60000; ++k)
    n.points.push_back(
        {tqs_keep_name(n, std::string(static_cast<size_t>(k % 97), k % 5 ? 'n' : ' ')), k});
  n.curves.push_back({tqs_keep_name(n, std::string(300000, '\x01')), 1});  // 1.2 MB once escaped
  n.curves.push_back({"LAST", 2});
  const std::string text = captured([&](FILE* f) { write_names(w, f, n); });
  ASSERT_EQ(0, w.status) << w.text;
  FILE* f = stream_of(text);
  run_names back;
  std::string why;
  ASSERT_TRUE(read_names(w, f, 59999, 2, back, why)) << why;
  std::fclose(f);
  for (size_t k = 1; k < n.points.size(); ++k) {
    ASSERT_EQ(n.points[k].name, back.points[k].name) << k;
    ASSERT_EQ(n.points[k].line, back.points[k].line) << k;
  }
  EXPECT_EQ(n.curves[1].name, back.curves[1].name);
  EXPECT_EQ("LAST", back.curves[2].name);
}

TEST_F(names_test, a_file_of_other_counts_or_layout_says_why) {
  struct row {
    const char* name;
    std::string text;
    const char* why;
  };
  const std::string good_curves = "curves 2\n1 8 \"B\"\n2 9 \"C\"\n";
  const row rows[] = {
      {"empty", "", "'points <count>' is expected"},
      {"other point count", "points 2\n1 3 \"A\"\n2 4 \"B\"\n" + good_curves,
       "points 2 where G has 3"},
      {"other curve count", "points 3\n1 3 \"A\"\n2 4 \"B\"\n3 5 \"\"\ncurves 1\n1 8 \"B\"\n",
       "curves 1 where G has 2"},
      {"a number out of order", "points 3\n1 3 \"A\"\n3 4 \"B\"\n2 5 \"\"\n" + good_curves,
       "entry 2 of the points is not '<number> <line> \"<name>\"'"},
      {"a name without quotes", "points 3\n1 3 A\n2 4 \"B\"\n3 5 \"\"\n" + good_curves,
       "entry 1 of the points is not '<number> <line> \"<name>\"'"},
      {"cut in the curves", "points 3\n1 3 \"A\"\n2 4 \"B\"\n3 5 \"\"\ncurves 2\n1 8 \"B\"\n",
       "entry 2 of the curves is not '<number> <line> \"<name>\"'"},
      {"more after the curves", "points 3\n1 3 \"A\"\n2 4 \"B\"\n3 5 \"\"\n" + good_curves + "4\n",
       "'4' follows the last curve"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    FILE* f = stream_of(r.text);
    // Starts out filled, so that the failure has to put the old names out of use: with A still in
    // force, point_name(1) would not give 1.
    run_names n = some_names();
    std::string why;
    EXPECT_FALSE(read_names(w, f, 3, 2, n, why));
    std::fclose(f);
    EXPECT_EQ(r.why, why);
    EXPECT_FALSE(n.present);
    EXPECT_EQ("1", n.point_name(1));
    // A names file that does not fit is reported through why alone; the status stays clear.
    EXPECT_EQ(0, w.status);
  }
}

TEST_F(names_test, a_run_reads_the_names_beside_g_and_sets_aside_those_of_another_g) {
  const run_step steps[] = {RUN_G};
  const run_reading r = {"tqlook", "tqlook_m", steps, 1};
  write_g_file("x.0.0.g", three_points_two_curves());
  run_files run;
  read_run(w, r, run);  // no names file: as before
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_FALSE(run.names.present);
  EXPECT_EQ("", logged());

  write_file("x.0.0.names", captured([&](FILE* f) { write_names(w, f, some_names()); }));
  read_run(w, r, run);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_TRUE(run.names.present);
  EXPECT_EQ("BOTTOM", run.names.curve_name(1));
  EXPECT_EQ("", logged());

  // One curve fewer than G has: the names are turned down with a warning, yet the run succeeds and
  // keeps its G.
  run_names fewer = some_names();
  fewer.curves.pop_back();
  write_file("x.0.0.names", captured([&](FILE* f) { write_names(w, f, fewer); }));
  // Emptied first, so that the names of the previous reading are not what the checks below see.
  run = run_files();
  read_run(w, r, run);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_TRUE(run.has_g);
  EXPECT_FALSE(run.names.present);
  EXPECT_EQ("2", run.names.curve_name(2));
  EXPECT_EQ(
      "Warning: ./x.0.0.names does not match ./x.0.0.g (curves 1 where G has 2); its names are "
      "not used\n",
      logged());
}
}  // namespace
