/*
 * Checks h_data maps in both layouts, one size per point or three metric values per point,
 * selected by imax_carte being 1 or 3. The file tests pass text through read_h and the writers and
 * judge the outcome by w.status and w.text, while the layout tests call the accessors directly and
 * need no workspace. Both depend on the same indexing: sizes leave carte[0] unused, metrics start
 * at carte[0].
 */
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using h_file_test = workspace_test;

h_data read_h_text(tqw& w, const std::string& text) {
  h_data h;
  FILE* f = stream_of(text);
  read_h(w, f, h);
  std::fclose(f);
  return h;
}

// skip is the number of leading points left out; the header then announces only the points that
// remain.
std::string write_h_text(tqw& w, const h_data& h, int skip = 0) {
  return captured([&](FILE* f) { write_h_noimp(w, f, h, skip); });
}

TEST_F(h_file_test, golden_maps_read_and_write_back_byte_for_byte) {
  struct row {
    const char* name;
    tq_dialect dialect;
  };
  for (const row& r : {row{"iso_with_zero.hg", TQ_DIALECT_TQG}, row{"aniso.hc", TQ_DIALECT_TQMC}}) {
    SCOPED_TRACE(r.name);
    use_dialect(r.dialect);
    const std::string golden = read_file(data_path(std::string("formats/") + r.name));
    h_data h = read_h_text(w, golden);
    ASSERT_EQ(0, w.status) << w.text;
    EXPECT_SAME_TEXT(golden, captured([&](FILE* f) { write_h(w, f, h); }));
  }
}

TEST_F(h_file_test, a_zero_size_is_written_as_0_and_reads_back_as_0) {
  h_data h;
  h.np = 3;
  // The first 0 fills the unused slot and is not written. Negative zero loses its sign in the
  // text, coming out as the same "0." as plain zero.
  h.carte = {0, 2.0, 0.0, -0.0};
  EXPECT_EQ("3 1\n2.0000000000000000e+00\n0.\n0.\n", write_h_text(w, h));
  h_data back = read_h_text(w, write_h_text(w, h));
  ASSERT_EQ(0, w.status);
  EXPECT_EQ(0.0, back.carte[2]);
  EXPECT_EQ(2.0, back.carte[1]);
}

TEST_F(h_file_test, skipping_points_shifts_the_map) {
  h_data h;
  h.np = 5;
  h.carte = {0, 1, 2, 3, 4, 5};
  // With 2 of 5 points skipped, writing starts at carte[3] and the header says 3; on reading back,
  // old point 3 has become point 1.
  const std::string text = write_h_text(w, h, 2);
  EXPECT_EQ("3 1\n3.0000000000000000e+00\n4.0000000000000000e+00\n5.0000000000000000e+00\n", text);
  h_data back = read_h_text(w, text);
  ASSERT_EQ(3, back.np);
  EXPECT_EQ(3.0, back.carte[1]);

  h_data m;
  m.imax_carte = 3;
  m.np = 2;
  // Metrics have no unused slot, so skipping one point passes over carte[0] to carte[2] and starts
  // at the 4.
  m.carte = {1, 0, 1, 4, 0.5, 2};
  EXPECT_EQ("1 3\n4.0000000000000000e+00 5.0000000000000000e-01 2.0000000000000000e+00\n",
            write_h_text(w, m, 1));
}

// The accessors number the points from 1 in both layouts: the sizes sit at
// carte[k], the metrics at carte[3(k-1)] .. carte[3(k-1)+2].
TEST(h_data_layout, a_size_map_gives_each_point_its_size) {
  h_data h;  // three points: 0.5, no size, 0.25
  h.np = 3;
  h.carte = {0, 0.5, 0, 0.25};
  EXPECT_TRUE(h.isotropic());
  EXPECT_EQ(4, h_layout_size(h.imax_carte, h.np));
  EXPECT_EQ(0.5, h.size(1));
  EXPECT_EQ(0.25, h.size(3));
  // Filled with -1 so that a value the accessor fails to set, the middle zero included, would
  // show.
  double m[3] = {-1, -1, -1};
  // A size h becomes the metric (1/h², 0, 1/h²): 0.5 gives 4 and 0.25 gives 16.
  h.point_metric(1, m);
  EXPECT_EQ(4.0, m[0]);
  EXPECT_EQ(0.0, m[1]);
  EXPECT_EQ(4.0, m[2]);
  h.point_metric(3, m);
  EXPECT_EQ(16.0, m[0]);
  EXPECT_EQ(16.0, m[2]);
  h.point_metric(2, m);  // no size: the zero metric, not an infinite one
  EXPECT_EQ(0.0, m[0]);
  EXPECT_EQ(0.0, m[1]);
  EXPECT_EQ(0.0, m[2]);

  h.size(2) = 2;
  h.set_point_size(1, 0.125);
  h_data other = h;
  other.carte = {0, 7, 8, 9};
  // The target point comes first, the source point last: other.carte[2], which is 8, lands in
  // carte[3].
  h.copy_point(3, other, 2);
  EXPECT_EQ((std::vector<double>{0, 0.125, 2, 8}), h.carte);
}

TEST(h_data_layout, a_metric_map_gives_each_point_its_three_values) {
  h_data h;  // two points: (4, 1, 9) and (16, 0, 16)
  h.imax_carte = 3;
  h.np = 2;
  h.carte = {4, 1, 9, 16, 0, 16};
  EXPECT_FALSE(h.isotropic());
  EXPECT_EQ(6, h_layout_size(h.imax_carte, h.np));
  // The pointer leads into carte itself, so the write through metric(2) further down changes the
  // map; it is valid only until the vector reallocates.
  EXPECT_EQ(&h.carte[0], h.metric(1));
  EXPECT_EQ(&h.carte[3], h.metric(2));
  double m[3];
  h.point_metric(1, m);
  EXPECT_EQ(4.0, m[0]);
  EXPECT_EQ(1.0, m[1]);
  EXPECT_EQ(9.0, m[2]);

  // The size is stored as a metric, 1/0.5² = 4 on both diagonal places and 0 between, replacing
  // (16, 0, 16).
  h.set_point_size(2, 0.5);
  EXPECT_EQ((std::vector<double>{4, 1, 9, 4, 0, 4}), h.carte);
  h_data other = h;
  other.carte = {1, 2, 3, 5, 6, 7};
  h.copy_point(1, other, 2);
  h.metric(2)[1] = -1;
  EXPECT_EQ((std::vector<double>{5, 6, 7, 4, -1, 4}), h.carte);
}

TEST_F(h_file_test, an_anisotropic_map_of_no_points_has_no_values) {
  h_data h = read_h_text(w, "0 3\n");
  EXPECT_EQ(0, w.status);
  EXPECT_EQ(0, h.np);
  EXPECT_EQ(3, h.imax_carte);
  EXPECT_TRUE(h.carte.empty());
}

TEST_F(h_file_test, a_wrong_imax_carte_is_refused_on_reading_and_writing) {
  // The refusal must leave the record as it was built, without the 4 points the header announced.
  h_data h = read_h_text(w, "4 2\n1 2 3 4\n");
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("read_h: wrong imax_carte 2\n", w.text);
  EXPECT_EQ(0, h.np);
  EXPECT_TRUE(h.carte.empty());

  w.status = 0;
  h.np = 1;
  h.imax_carte = 2;
  h.carte = {0, 1};
  EXPECT_EQ("1 2\n", write_h_text(w, h));  // the header goes out first
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("write_h: wrong imax_carte 2\n", w.text);
}

TEST_F(h_file_test, a_size_that_is_not_finite_is_never_written) {
  h_data h;
  h.np = 2;
  h.carte = {0, 1.0, 0.0 / 0.0};
  // Point 1 is finite, yet nothing comes out: a bad value stops the writer ahead of the header,
  // unlike a wrong imax_carte.
  EXPECT_EQ("", write_h_text(w, h));
  EXPECT_EQ(7, w.status);
  EXPECT_STREQ("write_h: size of point 2 is not finite\n", w.text);
}

TEST_F(h_file_test, bad_maps_are_refused_with_status_4_and_a_reason) {
  struct row {
    const char* text;
    const char* message;
  };
  // Two rows lack the third size but fail differently. Three numbers need at least 5 characters
  // with separators; counting the newline after the header, "1 2" leaves 4 and is refused by its
  // length, while "1\n2\n" leaves 5 and fails only when point 3 is read.
  const row rows[] = {
      {"", "read_h: end of file where the header"},
      {"3 1\n1\n2\n", "read_h: end of file where the size of point 3 is expected"},
      {"3 1\n1 2", "read_h: the header announces 3 values, more than the file holds"},
      {"3 1\n1\n2\nx\n", "read_h: 'x' is not a number where the size of point 3 is expected"},
      {"2 3\n1 0 1\n1 0 inf\n", "read_h: size of point 2 is not a finite number"},
      {"-1 1\n", "read_h: negative number of points -1"},
      {"1000000000 3\n1\n", "more than the file holds"},
      {"2 1\n1.5 2e999\n", "read_h: size of point 2 is not a finite number"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    w.status = 0;
    read_h_text(w, r.text);
    EXPECT_EQ(4, w.status);
    EXPECT_NE(std::string::npos, std::string(w.text).find(r.message)) << w.text;
  }
}

TEST_F(h_file_test, a_map_cut_anywhere_is_refused_never_misread) {
  for (const char* name : {"iso_with_zero.hg", "aniso.hc"}) {
    const std::string golden = read_file(data_path(std::string("formats/") + name));
    // The search starts before the closing newline, which would otherwise match. Both separators
    // are needed, since sizes stand one to a line and metric values are split by spaces.
    const size_t last_number = golden.find_last_of(" \n", golden.size() - 2) + 1;
    for (size_t cut = 0; cut < golden.size(); ++cut) {
      w.status = 0;
      read_h_text(w, golden.substr(0, cut));
      // A cut at last_number drops the whole value and must give 4; any later cut keeps at least
      // its first character and must give 0.
      ASSERT_EQ(cut <= last_number ? 4 : 0, w.status) << name << " cut at " << cut;
    }
  }
}
}  // namespace
