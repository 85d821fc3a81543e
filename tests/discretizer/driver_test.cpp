/*
 * Runs tqmc from input files to output files and checks what it reads, writes, logs and refuses. A
 * test writes a case with write_case and the settings in tq2d.env, calls run_tqmc, then reads back
 * x.0.0.mc and x.0.0.hc or searches the log for a text. Runs that share a folder see the files of
 * the runs before them, so the loops over rows open a new scratch_dir, remove a stale file or
 * write their inputs again. Tests of later iterations depend on this sharing: the output of one
 * run becomes the background of the next. The periodic_direction test works on curves in memory
 * and needs no files.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "curve_cases.h"
#include "operations.h"
#include "run_folder.h"
#include "tqg.h"
#include "tqmc.h"
#include "tqsmo.h"

namespace {

using driver_test = workspace_test;

// Node coordinates of curve i of a mesh, in curve order.
std::vector<std::pair<double, double>> curve_nodes(const mc_data& c, int i) {
  std::vector<std::pair<double, double>> out;
  for (int j = 1; j <= c.splines[i].count; ++j) {
    const int p = c.splines[i].points[j];
    // Nodes count from 1 but coor is packed from 0, x before y, so node p starts at 2 (p - 1).
    out.emplace_back(c.coor[2 * (p - 1)], c.coor[2 * (p - 1) + 1]);
  }
  return out;
}

// What a successful run of tqmc wrote for a case with HG sizes and settings.
struct written {
  mc_data mc;
  h_data hc;
};
// Writes the case, runs tqmc once and reads both outputs back. A failed run is recorded with
// EXPECT because the ASSERT macros cannot be used in a function that returns a value; the reads
// below are then still attempted.
written run_case(const curve_case& cc, const std::vector<double>& sizes,
                 const std::string& settings = "") {
  write_case(cc, sizes);
  // Written even when settings is empty, so that the settings of an earlier run in the same folder
  // do not carry over.
  write_file("tq2d.env", settings);
  std::string log;
  EXPECT_EQ(0, run_tqmc(&log)) << log;
  return {read_mc_file("x.0.0.mc"), read_h_file("x.0.0.hc")};
}

TEST_F(driver_test, square_with_constant_sizes_gets_equally_spaced_nodes) {
  const written out = run_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
  const mc_data& mc = out.mc;
  const h_data& hc = out.hc;
  // 1 / 0.25 = 4 edges per side, so each side has 3 interior nodes: 4 corners + 4 * 3 = 16 nodes,
  // the corners being shared by two sides.
  EXPECT_EQ(16, mc.np);
  EXPECT_EQ(4, mc.nextremites);
  EXPECT_EQ(16, hc.np);
  for (int i = 1; i <= 4; ++i) {
    ASSERT_EQ(5, mc.splines[i].count);
    for (int j = 1; j <= 5; ++j) EXPECT_DOUBLE_EQ(0.25 * (j - 1), mc.splines[i].abscisses[j]);
    // interior nodes are numbered on from the four corners, curve after curve
    for (int j = 2; j <= 4; ++j) EXPECT_EQ(4 + 3 * (i - 1) + (j - 1), mc.splines[i].points[j]);
  }
  // curve_nodes counts from 0, so [3] is the fourth node of the side that runs from (1, 0) to (1,
  // 1), at arc length 0.75.
  EXPECT_EQ(0.75, curve_nodes(mc, 2)[3].second);
  EXPECT_EQ(1.0, curve_nodes(mc, 2)[3].first);
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(0.25, hc.carte[k]);
}

TEST_F(driver_test, every_element_kind_gets_its_edges_nodes_and_middle_nodes) {
  struct row {
    const char* element;
    int edges_per_side;
    int nodes_per_side;
  };
  // side 1, size 0.2: metric length 5; the paired kinds double the size
  // (length 2.5, rounded to 2 by the q rule) and double the edges again
  const row rows[] = {{"p1", 5, 6},   {"p2", 5, 11},   {"q1.0", 5, 6},
                      {"q1.1", 4, 5}, {"q2.0", 5, 11}, {"q2.1", 4, 9}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.element);
    write_case(unit_square(), {0.2, 0.2, 0.2, 0.2});
    write_file("tq2d.env", std::string("element ") + r.element + "\n");
    std::string log;
    ASSERT_EQ(0, run_tqmc(&log)) << log;
    const mc_data mc = read_mc_file("x.0.0.mc");
    EXPECT_STREQ(r.element, mc.kind->name);
    // A side adds its nodes less the two corners: q1.1 gives 4 + 4 * 3 = 16 nodes and p2 gives 4 +
    // 4 * 9 = 40.
    EXPECT_EQ(4 + 4 * (r.nodes_per_side - 2), mc.np);
    const mc_spline& s = mc.splines[1];
    ASSERT_EQ(r.nodes_per_side, s.count);
    // The quadratic kinds have a middle node on each edge: 11 nodes are 2 * 5 + 1 for p2, while
    // q1.1 has 5 nodes for 4 edges and is walked one node at a time.
    const bool quadratic = r.nodes_per_side == 2 * r.edges_per_side + 1;
    const int step = quadratic ? 2 : 1;
    // Edge ends sit at j = 1, 3, 5 and so on when the step is 2. For q2.1, j = 5 is edge end (5 -
    // 1) / 2 = 2, expected at 2 / 4 = 0.5.
    for (int j = 1; j < s.count; j += step)  // edge ends equally spaced
      EXPECT_NEAR(1.0 / r.edges_per_side * ((j - 1) / step), s.abscisses[j], 1e-15);
    for (int j = 2; quadratic && j < s.count; j += 2)  // middle nodes half-way
      EXPECT_DOUBLE_EQ((s.abscisses[j - 1] + s.abscisses[j + 1]) / 2, s.abscisses[j]);
  }
}

TEST_F(driver_test, an_open_curve_places_its_nodes_by_the_linear_size_law) {
  curve_case cc;
  cc.points = {0, 0, 10, 0};
  cc.curves = {{1, 2}};
  const written out = run_case(cc, {1, 2});
  const mc_data& mc = out.mc;
  const h_data& hc = out.hc;
  // h(s) = 1 + s / 10, metric length 10 ln 2 = 6.93: 7 edges, node k where
  // 10 ln(1 + s / 10) = k L / 7
  const double L = 10 * std::log(2.0);
  ASSERT_EQ(8, mc.splines[1].count);
  for (int k = 0; k <= 7; ++k) {
    // This solves 10 ln(1 + s / 10) = k L / 7 for s. k = 0 gives 0, and k = 7 gives 10 (2 - 1) =
    // 10, the far end. The size expected at the node then follows from the same s.
    const double s = 10 * (std::exp(k * L / 7 / 10) - 1);
    EXPECT_NEAR(s, mc.splines[1].abscisses[k + 1], 1e-12) << k;
    EXPECT_NEAR(1 + s / 10, hc.carte[mc.splines[1].points[k + 1]], 1e-12) << k;
  }
}

TEST_F(driver_test, a_closed_curve_of_metric_length_1_2_gets_three_edges) {
  curve_case cc;  // a triangle of perimeter 2 + sqrt(2), one closed curve
  cc.points = {0, 0, 1, 0, 0, 1};
  cc.curves = {{1, 2, 3, 1}};
  // The perimeter 3.414 over 1.2 gives h = 2.845. The setting hmax 100 lets it through; the
  // default bound, 0.2 of the diagonal sqrt(2), is 0.283 and would cut h and give far more edges.
  const double h = (2 + std::sqrt(2.0)) / 1.2;
  const mc_data mc = run_case(cc, {h, h, h}, "hmax 100\n").mc;
  ASSERT_EQ(4, mc.splines[1].count);
  EXPECT_EQ(1, mc.splines[1].points[1]);
  EXPECT_EQ(1, mc.splines[1].points[4]);
  EXPECT_EQ(3, mc.np);  // one fixed node and two new ones
}

TEST_F(driver_test, each_background_source_reads_its_files) {
  struct row {
    const char* name;
    const char* settings;
    bool hg;
    std::vector<double> sizes;
    std::vector<std::string> log_lines;
    const char* output;
  };
  const std::vector<double> complete = {0.25, 0.25, 0.25, 0.25};
  const std::vector<double> end_without_size = {0.25, 0.0, 0.25, 0.25};
  // Neither an absent HG nor one that lacks a size at an end point is an error: both lead to sizes
  // computed from the geometry, with exit code 0. The line about the missing file shows even with
  // empty settings.
  const row rows[] = {
      {"complete HG",
       "verb 10\n",
       true,
       complete,
       {"OPEN-r ./x.0.0.g\nOPEN-r ./x.0.0.smo\nOPEN-r ./x.0.0.hg\nOPEN-w ./x.0.0.mc\n"
        "OPEN-w ./x.0.0.hc\n"},
       "x.0.0.mc"},
      {"HG missing",
       "verb 20\n",
       false,
       {},
       {"File not found: ./x.0.0.hg\n", "Computing geometric metrics\n"},
       "x.0.0.mc"},
      {"HG missing, silent", "", false, {}, {"File not found: ./x.0.0.hg\n"}, "x.0.0.mc"},
      {"HG with an end point without size",
       "verb 100\n",
       true,
       end_without_size,
       {"Warning: null metric at end point 2\n", "Computing geometric metrics\n"},
       "x.0.0.mc"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // A folder per row, because an HG left by the first row would be found by the rows that need
    // it missing.
    scratch_dir dir;
    // An empty list of sizes makes write_case leave HG out.
    write_case(unit_square(), r.hg ? r.sizes : std::vector<double>{});
    write_file("tq2d.env", r.settings);
    std::string log;
    ASSERT_EQ(0, run_tqmc(&log)) << log;
    for (const std::string& line : r.log_lines) EXPECT_NE(std::string::npos, log.find(line)) << log;
    EXPECT_TRUE(file_exists(r.output));
    EXPECT_TRUE(file_exists("x.0.0.hc"));
  }
}

TEST_F(driver_test, the_geometric_way_ignores_hg_values) {
  // point 2 without a size
  const h_data hc = run_case(unit_square(), {0.01, 0.0, 0.01, 0.01}).hc;
  // One zero at an end point sets the whole map aside, the usable sizes 0.01 included. The
  // straight sides have no curvature to limit the size, so hmax applies at all nodes: 0.2 * 1.414
  // = 0.283.
  const double hmax = 0.2 * std::sqrt(2.0);  // a straight square: the largest size
  for (int k = 1; k <= hc.np; ++k) EXPECT_DOUBLE_EQ(hmax, hc.carte[k]);
}

TEST_F(driver_test, later_iterations_read_the_previous_mesh_and_sizes) {
  write_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
  std::string log;
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  // the previous iteration's sizes come from another tool: halve them
  h_data h = read_h_file("x.0.0.hc");
  // Entry 0 is unused in an isotropic map, so the loop may run over the whole array.
  for (double& v : h.carte) v /= 2;
  // The next iteration reads x.0.0.h, not the x.0.0.hc that tqmc wrote, so the file has to be put
  // in place here.
  write_h_file("x.0.0.h", h);
  // adapt 1 takes the mesh and sizes of iteration 0 as background and writes under the number 1.
  // HG is no longer opened, although it still lies in the folder.
  write_file("tq2d.env", "adapt 1\nverb 10\n");
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  EXPECT_NE(std::string::npos,
            log.find("OPEN-r ./x.0.0.smo\nOPEN-r ./x.0.0.mc\nOPEN-r ./x.0.0.h\nOPEN-w ./x.0.1.mc\n"
                     "OPEN-w ./x.0.1.hc\n"))
      << log;
  EXPECT_EQ(std::string::npos, log.find("x.0.0.hg"));
  const mc_data mc = read_mc_file("x.0.1.mc");
  EXPECT_EQ(9, mc.splines[1].count);  // eight edges of 0.125 per side

  // adapt 3 needs the mesh and the sizes of iteration 2. At first both are missing and the mesh is
  // reported; after the rename the mesh is found and the run stops at the sizes.
  write_file("tq2d.env", "adapt 3\n");
  EXPECT_EQ(1, run_tqmc(&log));
  EXPECT_NE(std::string::npos, log.find("fopen failed: filename ./x.0.2.mc (mode r)")) << log;
  rename("x.0.1.mc", "x.0.2.mc");
  EXPECT_EQ(1, run_tqmc(&log));
  EXPECT_NE(std::string::npos, log.find("fopen failed: filename ./x.0.2.h (mode r)")) << log;
  EXPECT_FALSE(file_exists("x.0.3.mc"));
}

TEST_F(driver_test, imposed_points_can_be_left_out_of_the_files) {
  curve_case cc = unit_square();
  cc.points.insert(cc.points.end(), {0.5, 0.5});
  cc.imposed = {5};
  write_case(cc, {0.25, 0.25, 0.25, 0.25, 0.25});
  std::string log;
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  const mc_data with = read_mc_file("x.0.0.mc");
  EXPECT_EQ(17, with.np);
  EXPECT_EQ(1, with.nimposes);
  // Imposed nodes come first in the numbering, before the corners, so the first coordinate is that
  // of the imposed point.
  EXPECT_EQ(0.5, with.coor[0]);

  write_file("tq2d.env", "imposed_flag 0\n");
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  const mc_data without = read_mc_file("x.0.0.mc");
  const h_data hc = read_h_file("x.0.0.hc");
  // Without the imposed point all numbers move down by one, in the coordinates, the curves and the
  // sizes alike: the first corner goes from 2 to 1 and the first interior node from 6 to 5.
  EXPECT_EQ(16, without.np);
  EXPECT_EQ(0, without.nimposes);
  EXPECT_EQ(16, hc.np);
  EXPECT_EQ(0.0, without.coor[0]);  // the first corner is now node 1
  EXPECT_EQ(1, without.splines[1].points[1]);
  EXPECT_EQ(5, without.splines[1].points[2]);
}

TEST_F(driver_test, a_periodic_pair_copies_and_scales_its_node_row) {
  curve_case cc;  // curve 2 is twice as long as curve 1
  cc.points = {0, 0, 1, 0, 0, 1, 2, 1};
  cc.curves = {{1, 2}, {3, 4}};
  struct row {
    int model, copy, direction;
    const char* element;
  };
  // The rows name the pair both ways round, so the copy is once the longer curve and once the
  // shorter one, and they cover kinds with and without middle nodes.
  const row rows[] = {
      {1, 2, 1, "p1"}, {1, 2, 0, "p1"}, {1, 2, 0, "p2"}, {2, 1, 1, "q2.0"}, {2, 1, 0, "q2.1"}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message()
                 << r.model << " " << r.copy << " " << r.direction << " " << r.element);
    scratch_dir dir;
    char settings[80];
    // hmax 1 keeps the sizes 0.5 as they are: the default, 0.2 of the diagonal sqrt(5), is 0.447
    // and would cut them.
    std::snprintf(settings, sizeof settings, "hmax 1\nelement %s\nperiodic %d %d %d\n", r.element,
                  r.model, r.copy, r.direction);
    const written out = run_case(cc, {0.1, 0.3, 0.5, 0.5}, settings);
    const mc_spline& a = out.mc.splines[r.model];
    const mc_spline& b = out.mc.splines[r.copy];
    // Arc lengths and sizes of the copy are those of the model times the ratio of the two curve
    // lengths, 2 / 1 or 1 / 2.
    const double ratio = r.copy == 2 ? 2.0 : 0.5;
    ASSERT_EQ(a.count, b.count);
    // With three nodes the loop would test just the middle one, which mirrors onto itself and
    // could not tell the two directions apart.
    ASSERT_GT(a.count, 3);
    const int n = a.count;
    for (int k = 2; k < n; ++k) {
      // In the reversed direction the copy's start pairs with the model's end. With n = 11, node 2
      // pairs with node 10, and its arc length is the distance from node 10 to node 11 of the
      // model, times the ratio.
      const int mirror = r.direction == 1 ? k : n + 1 - k;
      const double expected = r.direction == 1 ? ratio * a.abscisses[k]
                                               : ratio * (a.abscisses[n] - a.abscisses[mirror]);
      EXPECT_NEAR(expected, b.abscisses[k], 1e-15);
      EXPECT_NEAR(ratio * out.hc.carte[a.points[mirror]], out.hc.carte[b.points[k]], 1e-15);
    }
  }
}

TEST_F(driver_test, driver_failures_end_with_their_report) {
  struct row {
    const char* name;
    const char* settings;
    const char* text;
  };
  // The periodic rows break the two conditions on a pair: 9 is outside 1..4, and 2 with 2 is one
  // curve. The unknown element is refused by the spacing itself, which lists the kinds it accepts.
  const row rows[] = {
      {"periodic naming a missing curve", "periodic 1 9 1\n",
       "mc_iso: periodic 1 9 1 does not name two distinct curves of 1..4"},
      {"periodic naming one curve twice", "periodic 2 2 0\n",
       "mc_iso: periodic 2 2 0 does not name two distinct curves of 1..4"},
      {"unknown element", "element p3\n",
       "discretize_iso: element p3 instead of p1 q1.0 q1.1 p2 q2.0 q2.1"},
      {"unknown law", "metric_interpol 5\n", "metric_interpol 5\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    write_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
    write_file("tq2d.env", r.settings);
    // Removed first, so that a mesh found after the run could only come from this run.
    std::remove("x.0.0.mc");
    std::string log;
    EXPECT_EQ(1, run_tqmc(&log));
    EXPECT_NE(std::string::npos, log.find(r.text)) << log;
    EXPECT_FALSE(file_exists("x.0.0.mc"));
  }
}

TEST_F(driver_test, an_element_that_is_no_kind_stops_the_command_line_and_warns_in_the_file) {
  write_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
  const char* no_kind = "is not an element kind (p1, p2, q1.0, q1.1, q2.0, q2.1)\n";

  // on the command line: refused before any file is read
  write_file("tq2d.env", "");
  const char* argv[] = {"tqmc", "verb=10", "element=q1.1extra"};
  testing::internal::CaptureStdout();
  // run_tqmc has no parameter for command-line words, so tqmc_main is called directly, with a
  // workspace of its own and its standard output captured.
  tqw cl;
  const int code = tqmc_main(cl, 3, const_cast<char**>(argv));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(1, code);
  EXPECT_NE(std::string::npos, out.find("status 4\n")) << out;
  EXPECT_NE(std::string::npos,
            out.find(std::string("command line: element=q1.1extra: the value ") + no_kind))
      << out;
  EXPECT_EQ(std::string::npos, out.find("OPEN-r")) << out;
  EXPECT_FALSE(file_exists("x.0.0.mc"));

  // in tq2d.env: a warning, and the spacing refuses the kind cut to its field
  write_file("tq2d.env", "element q1.1extra\n");
  std::string log;
  EXPECT_EQ(1, run_tqmc(&log));
  const size_t warning =
      log.find(std::string("Warning: tq2d.env: element: 'q1.1extra' ") + no_kind);
  // The value reaches the spacing cut to seven characters. The cut text q1.1ext is still no kind,
  // so the run fails there, after the warning from the settings file has been logged.
  const size_t failure =
      log.find("discretize_iso: element q1.1ext instead of p1 q1.0 q1.1 p2 q2.0 q2.1\n");
  EXPECT_NE(std::string::npos, warning) << log;
  EXPECT_NE(std::string::npos, failure) << log;
  EXPECT_LT(warning, failure);
  EXPECT_FALSE(file_exists("x.0.0.mc"));
}

// First two values zero: no pair. The run echoes the setting as read and
// is otherwise the run without it, file for file and line for line.
TEST_F(driver_test, periodic_off_when_its_first_two_values_are_zero) {
  write_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
  write_file("tq2d.env", "verb 100\n");
  std::string plain_log, off_log;
  ASSERT_EQ(0, run_tqmc(&plain_log)) << plain_log;
  // Both outputs are kept as text now, because the second run writes to the same names.
  const std::string mc = read_file("x.0.0.mc"), hc = read_file("x.0.0.hc");
  write_file("tq2d.env", "verb 100\nperiodic 0 0 7\n");
  ASSERT_EQ(0, run_tqmc(&off_log)) << off_log;
  EXPECT_SAME_TEXT(mc, read_file("x.0.0.mc"));
  EXPECT_SAME_TEXT(hc, read_file("x.0.0.hc"));
  const std::string echo_plain = "\nperiodic        0 0 0\n";
  const std::string echo_off = "\nperiodic        0 0 7\n";
  const size_t at = plain_log.find(echo_plain);
  ASSERT_NE(std::string::npos, at) << plain_log;
  // The echo of the third value is the one difference allowed. Once it is patched into the plain
  // log, the two logs must agree character for character.
  EXPECT_SAME_TEXT(plain_log.replace(at, echo_plain.size(), echo_off), off_log);
}

TEST_F(driver_test, inconsistent_inputs_are_refused_before_any_file_is_written) {
  const g_data g = make_g(unit_square());
  const mc_data smo = make_smo(unit_square(), g);
  struct row {
    const char* name;
    std::function<void()> spoil;
    const char* text;
  };
  // The spoilers that change SMO work on a copy of smo, so one row's damage does not reach the
  // next.
  const row rows[] = {
      {"SMO with fewer curves than G",
       [&] {
         mc_data s = smo;
         s.nsplines = 3;
         s.ntgvectors = 3;
         s.splines.pop_back();
         // Three curves keep two tangent vectors of two values each, 12 values. The coordinates
         // are left alone, so 12 interior nodes face curves that hold 3 * 3 = 9.
         s.tgvectors.resize(12);
         write_smo_file("x.0.0.smo", s);
       },
       // the reader refuses it: the inner nodes of the curve left out remain
       "read_mc: the curves hold 9 interior nodes, the supplement counts 12"},
      {"SMO curve of one node",
       [&] {
         mc_data s = smo;
         s.splines[2].count = 1;
         write_smo_file("x.0.0.smo", s);
       },
       "read_mc: curve 2 has 1 nodes, not a whole number of p1 edges"},
      {"SMO curve ending on a node that is not fixed",
       [&] {
         mc_data s = smo;
         mc_spline& c = s.splines[3];
         // Interior nodes follow the 4 corners, three to a curve, so curve 3 holds 11, 12 and 13
         // between its ends. Without its last point it ends on 13.
         c.count -= 1;  // now ends on its last sample
         write_smo_file("x.0.0.smo", s);
       },
       "read_mc: curve 3 ends at node 13, outside the end nodes 1..4"},
      {"SMO with fewer nodes than the fixed points",
       [&] {
         mc_data s;
         s.np = s.ninterior = 2;
         s.coor = {0, 0, 1, 1};
         s.nsplines = 4;
         s.splines.resize(5);
         for (int i = 1; i <= 4; ++i) s.splines[i] = {{0, 1, 2}, 2, {0, 0, 1}};
         write_smo_file("x.0.0.smo", s);
       },
       // the reader refuses it: curves end on end nodes, and this SMO has none
       "read_mc: curve 1 ends at node 1, outside the end nodes 1..0"},
      {"SMO without tangents when the curvature sizes need them",
       [&] {
         mc_data s = smo;
         s.ntgvectors = 0;
         s.tgvectors.clear();
         write_smo_file("x.0.0.smo", s);
         // Tangents are needed just for sizes taken from the curvature, so HG has to go as well;
         // with a complete HG the run would not ask for them.
         std::remove("x.0.0.hg");
       },
       "compute_radii: SMO holds 0 tangent vectors for 4 curves"},
      {"HG shorter than a fixed point it must hold",
       [&] {
         // Three sizes do not reach corner 4, so the map is set aside and the run turns to the
         // curvature.
         write_h_file("x.0.0.hg", make_h({0.25, 0.25, 0.25}));
         mc_data s = smo;
         s.ntgvectors = 0;  // so that the geometric way shows by its failure
         s.tgvectors.clear();
         write_smo_file("x.0.0.smo", s);
       },
       "compute_radii: SMO holds 0 tangent vectors"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_dir dir;
    write_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
    // Has to follow write_case, which would otherwise write good files over the spoiled ones.
    r.spoil();
    std::string log;
    EXPECT_EQ(1, run_tqmc(&log));
    EXPECT_NE(std::string::npos, log.find(r.text)) << log;
    EXPECT_FALSE(file_exists("x.0.0.mc"));
    EXPECT_FALSE(file_exists("x.0.0.hc"));
  }
}

TEST_F(driver_test, hg_shorter_than_g_prints_the_mismatch_and_takes_the_curvature_sizes) {
  write_case(unit_square());
  // The map ends before point 4, which therefore counts as a point without a size. The sizes 0.01
  // of the other three corners are dropped with it, as the size read back from HC shows.
  write_h_file("x.0.0.hg", make_h({0.01, 0.01, 0.01}));
  std::string log;
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  EXPECT_NE(std::string::npos, log.find("verif_h: np 4 3\n")) << log;
  EXPECT_NE(std::string::npos,
            log.find("Warning: the size map ./x.0.0.hg is set aside: 1 point of G that stays "
                     "a node has no size (point 4); the sizes come from the curvature of the "
                     "curves\n"))
      << log;
  const h_data hc = read_h_file("x.0.0.hc");
  EXPECT_DOUBLE_EQ(0.2 * std::sqrt(2.0), hc.carte[1]);
}

TEST_F(driver_test, settings_that_look_wrong_are_warned_about_at_any_verbosity) {
  write_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
  // Bounds that contradict each other do not stop the run; they bring a warning, even without a
  // verb setting.
  write_file("tq2d.env", "hmin 0.5\nhmax 0.1\n");
  std::string log;
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  EXPECT_NE(std::string::npos, log.find("Warning: hmin 0.5 is larger than hmax 0.1\n")) << log;
}

TEST_F(driver_test, a_previous_mesh_without_its_imposed_nodes_is_refused) {
  curve_case cc = unit_square();
  cc.points.insert(cc.points.end(), {0.5, 0.5});
  cc.imposed = {5};
  write_case(cc, {0.25, 0.25, 0.25, 0.25, 0.25});
  write_file("tq2d.env", "imposed_flag 0\n");
  std::string log;
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  // Gives the next iteration its sizes under the name it reads. Without this the run would stop at
  // a missing file and not at the node counts.
  std::rename("x.0.0.hc", "x.0.0.h");
  // The mesh was written without its imposed node, but SMO still has it, so the counts 0 and 1
  // disagree when that mesh comes back as background.
  write_file("tq2d.env", "adapt 1\n");
  EXPECT_EQ(1, run_tqmc(&log));
  EXPECT_NE(std::string::npos,
            log.find("tqmc: the previous mesh has 0 imposed and 4 end nodes, SMO 1 and 4"))
      << log;
}

TEST_F(driver_test, more_background_points_than_sizes_is_refused) {
  write_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
  std::string log;
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  write_h_file("x.0.0.h", make_h(std::vector<double>(10, 0.1)));
  write_file("tq2d.env", "adapt 1\n");
  EXPECT_EQ(1, run_tqmc(&log));
  EXPECT_NE(std::string::npos, log.find("Wrong number of points in mc and h: 16 10\n")) << log;
  // Too few sizes are refused, too many are not: the 16 nodes of the mesh find theirs among 18.
  write_h_file("x.0.0.h", make_h(std::vector<double>(18, 0.1)));
  EXPECT_EQ(0, run_tqmc(&log)) << log;
}
}  // namespace

namespace {
TEST_F(driver_test, the_repair_passes_run_as_the_settings_say) {
  struct row {
    const char* settings;
    bool hg_metric;
    int exit_code;
    std::vector<const char*> present, absent;
  };
  // The absent texts matter as much as the present ones. The welldef pass runs when its setting
  // asks for it. The middle-point check runs for q1.1 with plain sizes but is skipped with
  // metrics, whereas welldef with metrics ends the run with exit code 1.
  const row rows[] = {
      {"verb 20\n", false, 0, {"MESH --> "}, {"welldef", "check_middle_points"}},
      {"verb 20\nwelldef 2\n", false, 0, {"\nwelldef\n", "\nwelldefhausdorff\n"}, {"check_middle"}},
      {"verb 20\nelement q1.1\n", false, 0, {"check_middle_points: 0 edges\n"}, {"welldef"}},
      {"verb 20\nelement q1.1\n", true, 0, {"MESH --> "}, {"check_middle_points"}},
      {"welldef 1\n", true, 1, {"welldef: anisotropic metrics 3\n"}, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.settings);
    scratch_dir dir;
    write_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
    if (r.hg_metric) {
      h_data m;
      m.imax_carte = 3;
      m.np = 4;
      m.carte.assign(12, 0.0);
      // Three values per point, packed from position 0. The metric (16, 0, 16) stands for the size
      // 0.25 in all directions, since 1 / 0.25^2 = 16.
      for (int k = 0; k < 4; ++k) m.carte[3 * k] = m.carte[3 * k + 2] = 16;
      // Replaces the isotropic HG that write_case has just written.
      write_h_file("x.0.0.hg", m);
    }
    write_file("tq2d.env", r.settings);
    std::string log;
    EXPECT_EQ(r.exit_code, run_tqmc(&log)) << log;
    for (const char* text : r.present) EXPECT_NE(std::string::npos, log.find(text)) << log;
    for (const char* text : r.absent) EXPECT_EQ(std::string::npos, log.find(text)) << log;
  }
}

TEST_F(driver_test, welldef_repairs_chords_that_cross_between_close_curves) {
  // a coarse tent over a fine line with a bump: the curves do not cross,
  // but the tent's single edge cuts through the bump; welldef subdivides it
  curve_case cc;
  cc.points = {0, 0, 1, 0.3, 2, 0, -0.5, -0.1, 1, 0.05, 2.5, -0.1};
  cc.curves = {{1, 2, 3}, {4, 5, 6}};
  cc.samples = 15;
  // The tent is little longer than 2, so size 2 gives it one edge, the chord y = 0 from (0, 0) to
  // (2, 0). The bump reaches y = 0.05 at x = 1, above that chord but below the tent's top at 0.3.
  // hmax 10 is needed to let the size 2 through.
  write_case(cc, {2, 2, 2, 0.1, 0.1, 0.1});
  write_file("tq2d.env", "hmax 10\nwelldef 5\nverb 50\n");
  std::string log;
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  EXPECT_NE(std::string::npos, log.find("intersects edge")) << log;
  const mc_data mc = read_mc_file("x.0.0.mc");
  tqw w2;
  // Tests all pairs of one tent segment and one line segment; AreteCoupe has to return 0 for a
  // pair that does not cut.
  for (int a = 1; a <= mc.splines[1].count - 1; ++a)
    for (int b = 1; b <= mc.splines[2].count - 1; ++b) {
      auto p = [&](int curve, int k) { return &mc.coor[2 * (mc.splines[curve].points[k] - 1)]; };
      EXPECT_EQ(0, AreteCoupe(w2, p(1, a), p(1, a + 1), p(2, b), p(2, b + 1))) << a << " " << b;
    }
  // the interior nodes are numbered along the curves again
  int next = mc.nimposes + mc.nextremites;
  // Nodes added by subdivision must not keep numbers out of curve order: the count goes up by one
  // from the last fixed node, along curve 1 and then curve 2.
  for (int is = 1; is <= mc.nsplines; ++is)
    for (int k = 2; k < mc.splines[is].count; ++k) EXPECT_EQ(++next, mc.splines[is].points[k]);
}
}  // namespace

namespace {
TEST_F(driver_test, sizes_that_cannot_be_are_refused_naming_the_point) {
  struct row {
    const char* name;
    int imax;
    std::vector<double> carte;  // from position 1 (isotropic) or 0 (metric)
    const char* text;
  };
  // The metric (16, 20, 16) has the determinant 16 * 16 - 20 * 20 = -144, so it is refused
  // although both diagonal values are positive.
  const row rows[] = {
      {"a negative size",
       1,
       {0.25, -0.25, 0.25, 0.25},
       "tqmc: ./x.0.0.hg: the size -0.25 of point 2 is negative"},
      {"a metric that is not positive definite",
       3,
       {16, 0, 16, 16, 20, 16, 16, 0, 16, 16, 0, 16},
       "tqmc: ./x.0.0.hg: the metric (16, 20, 16) of point 2 is not positive definite"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_dir dir;
    write_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
    h_data h;
    h.imax_carte = r.imax;
    h.np = 4;
    h.carte = r.carte;
    // Isotropic sizes start at position 1, so a zero goes in front; metrics start at position 0
    // and stay as listed.
    if (r.imax == 1) h.carte.insert(h.carte.begin(), 0.0);
    write_h_file("x.0.0.hg", h);
    std::string log;
    EXPECT_EQ(1, run_tqmc(&log));
    EXPECT_NE(std::string::npos, log.find(r.text)) << log;
    EXPECT_FALSE(file_exists("x.0.0.mc"));
  }
}
}  // namespace

namespace {
TEST_F(driver_test, crossings_left_in_the_mesh_are_warned_about) {
  curve_case cc;  // two straight curves that cross away from their halving points
  // The lines y = x and y = 1.7 - 0.8 x meet at x = 0.944, while the curves have their middles at
  // x = 1. The curves themselves cross, so halving their edges cannot remove the crossing, and one
  // pair is still left after the welldef passes.
  cc.points = {0, 0, 2, 2, 0, 1.7, 2, 0.1};
  cc.curves = {{1, 2}, {3, 4}};
  struct row {
    const char* settings;
    const char* warning;  // nullptr: none
  };
  const row rows[] = {
      {"hmax 10\n",
       "Warning: the curve mesh (welldef 0: no repair asked): 1 pair of segments "
       "crosses: curve 1 (nodes 1-"},
      {"hmax 10\nwelldef 3\n", "Warning: the curve mesh after the welldef passes: 1 pair of"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.settings);
    scratch_dir dir;
    // Size 4 exceeds both curve lengths, 2.83 and 2.56, so each curve becomes a single edge. hmax
    // 10 keeps that size from being cut.
    write_case(cc, {4, 4, 4, 4});
    write_file("tq2d.env", r.settings);
    std::string log;
    ASSERT_EQ(0, run_tqmc(&log)) << log;
    EXPECT_NE(std::string::npos, log.find(r.warning)) << log;
  }
  // curves that only share an end node do not cross
  scratch_dir dir;
  write_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
  std::string log;
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  EXPECT_EQ(std::string::npos, log.find("Warning")) << log;
}
}  // namespace

namespace {
// Sizes asked for beyond the bounds are clamped, and a warning says how
// many, how far and which setting moves the bound; sizes tqmc makes itself
// (from the curvature) are clamped without a word.
TEST_F(driver_test, sizes_asked_beyond_the_bounds_are_clamped_with_a_warning) {
  struct row {
    const char* name;
    std::vector<double> sizes;  // none: no HG
    const char* settings;
    const char* warning;  // nullptr: no warning of the bounds
    double first_size;    // in HC, at the first corner
  };
  const double hmin_default = 0.002 * std::sqrt(2.0);
  const row rows[] = {
      {"raised to the default hmin",
       {0.001, 0.0005, 0.25, 0.25},
       "",
       "Warning: ./x.0.0.hg: the sizes of 2 points are raised to hmin 0.00282843 (the smallest "
       "asked is 0.0005); set hmin lower to keep them (hmin is not set: 0.002 of the domain's "
       "diagonal)\n",
       hmin_default},
      {"lowered to hmax",
       {0.5, 0.25, 0.25, 0.25},
       "hmax 0.3\n",
       "Warning: ./x.0.0.hg: the sizes of 1 point are lowered to hmax 0.3 (the largest asked is "
       "0.5); set hmax higher to keep them\n",
       0.3},
      {"within the bounds", {0.25, 0.25, 0.25, 0.25}, "", nullptr, 0.25},
      {"curvature sizes", {}, "hmin 0.3\n", nullptr, 0.3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The rows share one folder. Without this, the HG of an earlier row would still be there for
    // the last row, which must run without one.
    std::remove("x.0.0.hg");
    write_case(unit_square(), r.sizes);
    write_file("tq2d.env", r.settings);
    std::string log;
    ASSERT_EQ(0, run_tqmc(&log)) << log;
    if (r.warning)
      EXPECT_NE(std::string::npos, log.find(r.warning)) << log;
    else
      EXPECT_EQ(std::string::npos, log.find("hmin")) << log;
    // The search resumes one character after the expected warning, or starts at 0 when none is
    // expected, so a second warning of any sort fails the row.
    EXPECT_EQ(std::string::npos, log.find("Warning", r.warning ? log.find(r.warning) + 1 : 0))
        << log;
    EXPECT_DOUBLE_EQ(r.first_size, read_h_file("x.0.0.hc").carte[1]);
  }
}

// After "MESH --> ... points, ... edges", the counts in the words of tqview:
// element edges of the kind and node-to-node segments.
TEST_F(driver_test, the_mesh_line_is_followed_by_element_edges_and_segments) {
  for (const char* element : {"p1", "q1.1"}) {
    SCOPED_TRACE(element);
    write_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
    write_file("tq2d.env", std::string("verb 20\nelement ") + element + "\n");
    std::string log;
    ASSERT_EQ(0, run_tqmc(&log)) << log;
    const mc_data mc = read_mc_file("x.0.0.mc");
    int segments = 0;
    for (int i = 1; i <= mc.nsplines; ++i) segments += mc.splines[i].count - 1;
    // Under both kinds the square has 16 segments. An element edge of q1.1 spans two of them,
    // which makes 8, while the MESH line counts all 16 under the word edges.
    const int step = std::string(element) == "p1" ? 1 : 2;
    const std::string line =
        "MESH --> " + std::to_string(mc.np) + " points, " + std::to_string(segments) +
        " edges\ncurve mesh: " + std::to_string(segments / step) + " element edges (" + element +
        "), " + std::to_string(segments) + " segments\n";
    EXPECT_NE(std::string::npos, log.find(line)) << log;
  }
}

TEST(periodic_direction, the_ends_of_the_two_curves_say_which_way_they_pair) {
  struct row {
    const char* name;
    std::vector<double> xy;
    std::vector<std::vector<int>> curves;
    int direction;
  };
  // 1 pairs start with start, 0 pairs start with end, and -1 means that the ends settle nothing.
  // Inlet and outlet are a shift apart, so listing the outlet as 4, 3 turns 1 into 0. For the
  // rays, the end at the common centre must pair with itself, even when two node numbers share
  // that place. Unequal lengths, a closed curve and a rotation without a common end give -1.
  const row rows[] = {
      {"a channel's inlet and outlet, both upwards", {0, 0, 0, 1, 6, 0, 6, 1}, {{1, 2}, {3, 4}}, 1},
      {"the outlet downwards", {0, 0, 0, 1, 6, 0, 6, 1}, {{1, 2}, {4, 3}}, 0},
      {"two rays from one centre", {0, 0, 1, 0, 0, 1}, {{1, 2}, {1, 3}}, 1},
      {"one ray towards the centre", {0, 0, 1, 0, 0, 1}, {{2, 1}, {1, 3}}, 0},
      {"the centre twice, at one place", {0, 0, 1, 0, 0, 0, 0, 1}, {{2, 1}, {4, 3}}, 1},
      {"curves of other lengths", {0, 0, 1, 0, 0, 1, 2, 1}, {{1, 2}, {3, 4}}, -1},
      {"a closed curve", {0, 0, 1, 0, 1, 1, 5, 0, 6, 0}, {{1, 2, 3, 1}, {4, 5}}, -1},
      {"a rotation about no common end", {1, 0, 2, 0, 0, 1, 0, 2}, {{1, 2}, {3, 4}}, -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const mc_data c = make_polylines(r.xy, r.curves);
    EXPECT_EQ(r.direction, periodic_direction(c, 1, 2));
    EXPECT_EQ(r.direction, periodic_direction(c, 2, 1));  // the pairing is symmetric
  }
}

TEST_F(driver_test, warnings_name_points_and_curves_as_the_data_file_does) {
  // an L-shaped cut of the channel's data: B and C get no size, X and Y cross
  const std::string crossing =
      "8 6 1\nA 0. 0.\nB 6. 0.\nC 6. 1.\nD 0. 1.\nP 1. 0.2\nQ 2. 0.8\nR 1. 0.8\nS 2. 0.2\n;\n;\n"
      "BOTTOM NULL A B NULL ; OUTLET NULL B C NULL ; TOP NULL C D NULL ; INLET NULL D A NULL ;\n"
      "X NULL P Q NULL ; Y NULL R S NULL ;\n;\n;\n;\nBOTTOM 1 1 ;\n"
      "isotropic A 0.05 D 0.1 P 0.1 Q 0.1 R 0.1 S 0.1 ;\n";
  struct row {
    const char* name;
    const char* settings;
    bool names;             // the names file stays
    std::string expected;   // a warning of tqmc
    const char* not_there;  // nullptr, or a text the log lacks
  };
  // Curve numbers follow the order in the data, so 2 and 4 are OUTLET and INLET. OUTLET runs up
  // from B to C and INLET down from D to A, hence the matching direction 0. Removing the names
  // file changes how points and curves are called, not which warnings appear.
  const row rows[] = {
      {"a periodic pair the wrong way", "periodic 2 4 1\n", true,
       "Warning: periodic 2 4 1: curves OUTLET (line 12) and INLET (line 12) run opposite ways "
       "(the start of one pairs with the end of the other), so their paired nodes will not match; "
       "the third value that matches is 0 (periodic 2 4 0)\n",
       nullptr},
      {"the pair the right way", "periodic 2 4 0\n", true, "", "Warning: periodic"},
      {"without the names file", "periodic 2 4 1\n", false,
       "Warning: periodic 2 4 1: curves 2 and 4 run opposite ways", nullptr},
      {"end points without a size", "", true,
       "have no size (points B (line 3), C (line 4)); the sizes come from", nullptr},
      {"end points without a size, without names", "", false, "have no size (points 2, 3);",
       nullptr},
      {"crossing curves", "hmax 10\n", true, "of segments crosses: curve X (line 13; nodes ",
       nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_dir dir;
    write_file("x.0.0.data", crossing);
    // B and C have no size, so the sizes come from the curvature. X and Y are straight and become
    // single edges under hmax 10, crossing at (1.5, 0.5).
    write_file("tq2d.env", r.settings);
    ASSERT_TRUE(run_pipeline_through(tqsmo_run));
    // Done after the pipeline has written the names and before tqmc looks for them.
    if (!r.names) {
      ASSERT_EQ(0, std::remove("x.0.0.names"));
    }
    std::string log;
    ASSERT_EQ(0, run_tqmc(&log)) << log;
    EXPECT_NE(std::string::npos, log.find(r.expected)) << log;
    if (r.not_there) {
      EXPECT_EQ(std::string::npos, log.find(r.not_there)) << log;
    }
  }
  // a names file of another G is set aside: the numbers stand
  scratch_dir dir;
  write_file("x.0.0.data", crossing);
  ASSERT_TRUE(run_pipeline_through(tqsmo_run));
  // This file counts 1 point where G has 8. It is dropped as a whole, even though its one entry
  // looks usable, and the warning about sizes goes back to the numbers 2 and 3.
  write_file("x.0.0.names", "points 1\n1 2 \"A\"\ncurves 0\n");
  std::string log;
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  EXPECT_NE(std::string::npos,
            log.find("Warning: ./x.0.0.names does not match ./x.0.0.g (points 1 where G has 8); "
                     "its names are not used\n"))
      << log;
  EXPECT_NE(std::string::npos, log.find("(points 2, 3);")) << log;
}

TEST_F(driver_test, a_negative_iteration_is_refused_before_any_file_is_opened) {
  write_case(unit_square(), {0.25, 0.25, 0.25, 0.25});
  // The smallest 32-bit integer. Iteration n reads the files of n - 1, and taking one off this
  // value would overflow, so the sign has to be checked before file names are formed.
  write_file("tq2d.env", "verb 10\nadapt -2147483648\n");
  std::string log;
  EXPECT_EQ(1, run_tqmc(&log));
  EXPECT_NE(std::string::npos,
            log.find("tqmc: adapt -2147483648: the iteration cannot be negative\n"))
      << log;
  EXPECT_EQ(std::string::npos, log.find("OPEN-")) << log;  // before any file is opened
}

// The sample array of a metric map grows as samples come: a limit of two
// billion samples costs nothing up front and changes no node.
TEST_F(driver_test, a_huge_sample_limit_costs_nothing_up_front) {
  run_folder arcs("anisotropic_arcs");
  ASSERT_TRUE(arcs.settings("hmin 1e-4\nhmax 10\nmemory 2000000000\n").through(tqmc_run));
  // Read before the second run, which writes x.0.0.mc again. The two runs differ in the memory
  // setting alone, so the meshes must be the same text.
  const std::string mc = read_file("x.0.0.mc");
  ASSERT_TRUE(arcs.settings("hmin 1e-4\nhmax 10\n").through(tqmc_run));
  EXPECT_SAME_TEXT(read_file("x.0.0.mc"), mc);
}
}  // namespace
