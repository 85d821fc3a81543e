/*
 * Checks that a g_data record survives the trip between text and memory through read_g and
 * write_g, and that damaged text is turned down. The helpers feed strings to the reader and
 * collect what the writer prints. Results are judged by the workspace's w.status, where 0 is
 * success, 4 a refused file and 7 a value that cannot be written, with the reason in w.text.
 */
#include <string>

#include "test_support.h"

namespace {

using g_file_test = workspace_test;

// The record comes back whatever happened, so a caller must look at w.status before relying on its
// fields.
g_data read_g_text(tqw& w, const std::string& text) {
  g_data g;
  FILE* f = stream_of(text);
  read_g(w, f, g);
  std::fclose(f);
  return g;
}

std::string write_g_text(tqw& w, const g_data& g) {
  return captured([&](FILE* f) { write_g(w, f, g); });
}

TEST_F(g_file_test, golden_files_read_and_write_back_byte_for_byte) {
  use_dialect(TQ_DIALECT_TQG);
  for (const char* name : {"two_curves.g", "ten_point_curve.g", "points_only.g"}) {
    SCOPED_TRACE(name);
    const std::string golden = read_file(data_path(std::string("formats/") + name));
    g_data g = read_g_text(w, golden);
    ASSERT_EQ(0, w.status) << w.text;
    EXPECT_SAME_TEXT(golden, write_g_text(w, g));
  }
}

TEST_F(g_file_test, record_fields_come_back_from_the_file) {
  g_data g = read_g_text(w, read_file(data_path("formats/two_curves.g")));
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_EQ(7, g.np);
  EXPECT_EQ(2, g.nsplines);
  EXPECT_EQ(5, g.imposes[1].point);
  EXPECT_EQ(3, g.imposes[1].reference);
  EXPECT_EQ(4, g.extremites[2].point);
  EXPECT_EQ(11, g.extremites[2].reference);
  // The count takes in the zeros at both ends of the list and positions start at 1: points[12] is
  // the closing zero, points[11] the last real point. An assertion, since the next lines index by
  // it.
  ASSERT_EQ(12, g.splines[2].count);
  EXPECT_EQ(2, g.splines[2].points[11]);
  EXPECT_EQ(0, g.splines[2].points[12]);
  EXPECT_EQ(2, g.splines[2].reference);
  EXPECT_EQ(2, g.domaines[2].curve);
  EXPECT_EQ(0, g.domaines[2].orientation);
  EXPECT_EQ(7, g.domaines[2].reference);
  // Coordinates start at index 0, two per point: point k has coor[2(k-1)] and coor[2(k-1)+1], so
  // with 7 points coor[13] is the second coordinate of point 7.
  EXPECT_EQ(1e300, g.coor[13]);
  EXPECT_EQ(0.1, g.coor[10]);  // 18 significant digits give the same double
}

TEST_F(g_file_test, an_empty_record_writes_header_coordinates_and_separators_only) {
  use_dialect(TQ_DIALECT_TQG);
  g_data g;
  g.np = g.ninterior = 1;
  g.coor = {0.5, -1.0};
  // Records are numbered from 1 and slot 0 is unused, so a size of 1 means no imposed point,
  // matching the 0 in the header.
  g.imposes.resize(1);
  g.extremites.resize(1);
  const std::string text = write_g_text(w, g);
  EXPECT_EQ("1 0 0 1 0 0\n5.00000000000000000e-01 -1.00000000000000000e+00\n\n\n\n", text);
  g_data back = read_g_text(w, text);
  ASSERT_EQ(0, w.status);
  EXPECT_EQ(1u, back.imposes.size());
  EXPECT_EQ(1u, back.extremites.size());
  EXPECT_EQ(0, back.ndomaines);
}

TEST_F(g_file_test, tqmc_writes_reals_with_one_digit_less) {
  g_data g;
  g.np = g.ninterior = 1;
  g.coor = {0.1, 2.0};
  g.imposes.resize(1);
  g.extremites.resize(1);
  // 17 significant digits are still enough to tell any two doubles apart, so 0.1 reads back
  // unchanged.
  EXPECT_EQ("1 0 0 1 0 0\n1.0000000000000001e-01 2.0000000000000000e+00\n\n\n\n",
            write_g_text(w, g));
}

TEST_F(g_file_test, a_coordinate_that_is_not_finite_is_never_written) {
  g_data g;
  g.np = g.ninterior = 1;
  g.coor = {0.0, 1.0 / 0.0};
  g.imposes.resize(1);
  g.extremites.resize(1);
  // The second coordinate is the infinite one, yet not even the header may come out.
  EXPECT_EQ("", write_g_text(w, g));
  EXPECT_EQ(7, w.status);
}

TEST_F(g_file_test, bad_files_are_refused_with_status_4_and_a_reason) {
  struct row {
    const char* name;
    std::string text;
    const char* message;
  };
  const std::string pts = "0 0\n1 0\n1 1\n";
  // Two rows hold five of six coordinates but fail differently. Six numbers need at least 11
  // characters, separators included. Counting the newline after the header, "1" at the end leaves
  // 10, refused at once, while "1.5" leaves 12, so the gap is found only at point 3. The count
  // 2000000000 fits an int, but its 4000000000 coordinates do not.
  const row rows[] = {
      {"file shorter than its counts", "3 0 0 3 0 0\n0 0\n1 0\n1",
       "read_g: the header announces 6 numbers, more than the file holds"},
      {"header counts do not add up", "5 1 2 1 0 0\n", "read_g: number of points 5 != 1 imposed"},
      {"negative count", "3 0 0 3 -1 0\n" + pts, "read_g: negative count in the header"},
      {"huge count", "2000000000 0 0 2000000000 0 0\n0 0\n", "more than the file holds"},
      {"word instead of a number", "3 0 0 3 0 0\n0 0\n1 abc\n1 1\n",
       "read_g: 'abc' is not a number where the coordinates of point 2 is expected"},
      {"truncated coordinates", "3 0 0 3 0 0\n0 0\n1 0\n1.5",
       "read_g: end of file where the coordinates of point 3 is expected"},
      {"coordinate not finite", "3 0 0 3 0 0\n0 0\n1 nan\n1 1\n",
       "read_g: coordinate of point 2 is not a finite number"},
      {"coordinate overflowing", "3 0 0 3 0 0\n0 0\n1 1e999\n1 1\n",
       "read_g: coordinate of point 2 is not a finite number"},
      {"imposed point out of range", "3 1 0 2 0 0\n" + pts + "4 1\n",
       "read_g: imposed point 1 is point 4, outside 1..3"},
      {"end point zero", "3 0 2 1 0 0\n" + pts + "1 1\n0 1\n",
       "read_g: end point 2 is point 0, outside 1..3"},
      {"curve point out of range", "3 0 0 3 1 0\n" + pts + "4\n0 1 7 0\n1\n",
       "read_g: curve 1: point number 7 at position 3 outside 1..3"},
      {"zero inside a curve", "3 0 0 3 1 0\n" + pts + "5\n0 1 0 2 0\n1\n",
       "read_g: curve 1: point number 0 at position 3 outside 1..3"},
      {"negative curve count", "3 0 0 3 1 0\n" + pts + "-2\n1\n",
       "read_g: curve 1 announces -2 points"},
      {"curve count past the file", "3 0 0 3 1 0\n" + pts + "2000000000\n1\n",
       "read_g: curve 1 announces 2000000000 points"},
      {"subdomain curve out of range", "3 0 0 3 1 1\n" + pts + "4\n0 1 2 0\n1\n2 1 0\n",
       "read_g: subdomain 1 names curve 2, outside 1..1"},
      {"count past 32 bits", "3000000000 0 0 3 0 0\n", "read_g: '3000000000' is not a number"},
      {"empty file", "", "read_g: end of file where count 1 of the header is expected"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The status outlives a call; without this reset a 4 from the previous row would hide a file
    // wrongly accepted.
    w.status = 0;
    read_g_text(w, r.text);
    EXPECT_EQ(4, w.status);
    EXPECT_NE(std::string::npos, std::string(w.text).find(r.message)) << w.text;
  }
}

TEST_F(g_file_test, a_file_cut_anywhere_is_refused_never_misread) {
  const std::string golden = read_file(data_path("formats/two_curves.g"));
  // A cut inside the very last number cannot be told from a shorter number.
  const size_t last_number = golden.find_last_of(' ') + 1;
  for (size_t cut = 0; cut < golden.size(); ++cut) {
    w.status = 0;
    g_data g = read_g_text(w, golden.substr(0, cut));
    // A cut equal to last_number ends just before that number's first character, so the value is
    // missing and the file is refused. One character more leaves a shorter number, which is
    // accepted.
    if (cut <= last_number) {
      ASSERT_EQ(4, w.status) << "cut at " << cut;
    } else {
      ASSERT_EQ(0, w.status) << "cut at " << cut;
      EXPECT_EQ(2, g.ndomaines);
    }
  }
}
}  // namespace
