/*
 * Checks the export of a curve mesh stage by stage, then as whole runs. The first tests build an
 * export_input in memory through input() and hand it to single stages: tracing faces, cutting
 * curves into lines, naming groups, pairing periodic curves, writing the script. Faces are traced
 * before groups are named and the script is written, since both take them as input. In the run
 * tests tqmc_run first leaves a curve mesh in the test's folder, tqexport_run reads it, and the
 * log and the files are examined. Nodes, curves and entries count from 1.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "curve_cases.h"
#include "export.h"
#include "run_folder.h"
#include "tqexport.h"
#include "tqmc.h"

namespace {

using tqexport_test = workspace_test;

// A mesh of polylines with G's references and subdomain entries.
export_input input(const std::vector<double>& xy, const std::vector<std::vector<int>>& curves,
                   const std::vector<g_domain>& entries, const char* kind = "p1") {
  export_input in;
  in.mc = make_polylines(xy, curves);
  in.mc.kind = tqs_find_element(kind);
  in.has_g = true;
  in.g.nsplines = static_cast<int>(curves.size());
  // Slot 0 of splines and domaines is a filler, because G counts from 1. Curve i gets reference i;
  // a single subdomain entry ends up at index 1 of a domaines of size 2.
  in.g.splines.resize(curves.size() + 1);
  for (size_t i = 1; i <= curves.size(); ++i) in.g.splines[i].reference = static_cast<int>(i);
  in.g.ndomaines = static_cast<int>(entries.size());
  in.g.domaines.resize(1);
  in.g.domaines.insert(in.g.domaines.end(), entries.begin(), entries.end());
  return in;
}

// A square of side 4 (four curves, counter-clockwise) with a square hole of
// side 2 (one closed curve, counter-clockwise) and a point inside the hole.
std::vector<double> square_with_hole_xy() {
  return {0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 3, 1, 3, 3, 1, 3};
}
// The hole repeats node 5 to close itself. The outer ring closes because each of its four curves
// starts at the node where the one before it ended.
const std::vector<std::vector<int>> kSquareWithHole = {
    {1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6, 7, 8, 5}};

// An entry is a curve, an orientation and a reference. Orientation 1 takes the curve as stored, 0
// takes it backwards, and this picks the side on which the face lies. A refused entry must not
// stop those after it: curve 9 is reported, and curve 5 still gives its face.
TEST_F(tqexport_test, entries_that_name_no_surface_get_a_line_each) {
  struct row {
    const char* name;
    std::vector<g_domain> entries;
    size_t faces;
    std::vector<std::string> reports;
  };
  // In the second row, curve 5 taken backwards runs clockwise round the hole, so the face beside
  // it is the square less the hole, which curve 1 has already named: two entries, one face, no
  // report. In the third row, curve 1 taken backwards is clockwise too, but no ring encloses it.
  const row rows[] = {
      {"along the outer square: the square less the hole", {{1, 1, 7}}, 1, {}},
      {"both sides of one face name it once, silently", {{1, 1, 7}, {5, 0, 9}}, 1, {}},
      {"against the outer square: nothing around it",
       {{1, 0, 7}},
       0,
       {"tqexport: subdomain entry 1 (curve 1, orientation 0, reference 7): a clockwise loop "
        "with nothing around it: flip its flag; no surface"}},
      {"a curve the mesh lacks, then a good entry",
       {{9, 1, 7}, {5, 1, 8}},
       1,
       {"tqexport: subdomain entry 1 (curve 9, orientation 1, reference 7): no such curve in the "
        "mesh; no surface"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const export_input in = input(square_with_hole_xy(), kSquareWithHole, r.entries);
    domain_faces d;
    std::vector<std::string> reports;
    trace_export_faces(in, d, reports);
    EXPECT_EQ(4u, d.loops.size());  // inside and outside of each of the two rings
    EXPECT_EQ(r.faces, d.faces.size());
    EXPECT_EQ(r.reports, reports);
  }
  // with the names file, the curve is named as in the data file
  export_input named = input(square_with_hole_xy(), kSquareWithHole, {{1, 0, 7}});
  // Names are looked up by curve number, so five curves need six slots. The name and the data-file
  // line then follow the number in the report.
  named.names.present = true;
  named.names.curves.resize(6);
  named.names.curves[1] = {"BOTTOM", 12};
  domain_faces d;
  std::vector<std::string> reports;
  trace_export_faces(named, d, reports);
  ASSERT_EQ(1u, reports.size());
  EXPECT_EQ(
      "tqexport: subdomain entry 1 (curve 1 (BOTTOM, line 12), orientation 0, reference 7): a "
      "clockwise loop with nothing around it: flip its flag; no surface",
      reports[0]);
}

TEST_F(tqexport_test, lines_follow_the_kind_and_references_get_positive_tags) {
  const export_input in = input({0, 0, 1, 0, 2, 0, 3, 0, 4, 0}, {{1, 2, 3, 4, 5}}, {}, "q2.1");
  std::vector<export_line> lines;
  export_lines(in, lines);
  ASSERT_EQ(2u, lines.size());  // one paired element edge: two 3-node lines
  // The two lines share node 3: the first goes from 1 to 3 over 2, the second from 3 to 5 over 4.
  EXPECT_EQ(1, lines[0].node[0]);
  EXPECT_EQ(3, lines[0].node[1]);
  EXPECT_EQ(2, lines[0].node[2]);  // the middle node last
  EXPECT_EQ(5, lines[1].node[1]);
  // Positive references are their own tags. The others are numbered on from the largest, in the
  // order of refs: the largest is 5, so -1 gets 6 and 0 gets 7, and neither collides with a
  // reference in use.
  reference_tags tags;
  tags.refs = {-1, 0, 2, 5};
  EXPECT_EQ(5, tags.tag(5));
  EXPECT_EQ(2, tags.tag(2));
  EXPECT_EQ(6, tags.tag(-1));
  EXPECT_EQ(7, tags.tag(0));
}

TEST_F(tqexport_test, point_groups_follow_the_references_of_g) {
  // G: one imposed point (reference 9), two curve ends (4 and 0); MC keeps
  // the imposed node first, or leaves it out (imposed_flag 0)
  export_input in = input({0, 0, 1, 0, 2, 0, 5, 5}, {{2, 3}}, {});
  // Each item pairs a point number in G with its reference: point 7 is imposed with 9, points 1
  // and 2 are curve ends with 4 and 0. The empty items fill slot 0.
  in.g.nimposes = 1;
  in.g.imposes = {{}, {7, 9}};
  in.g.nextremites = 2;
  in.g.extremites = {{}, {1, 4}, {2, 0}};
  struct row {
    const char* name;
    int nimposes, nextremites;
    std::vector<int> refs;  // of nodes 1..4
  };
  // MC's counts tell which nodes lead: imposed ones, then curve ends. With 1 and 2, node 1 takes 9
  // and nodes 2 and 3 take 4 and 0; with no imposed node the ends move up by one. Three ends
  // cannot be matched to G's two, so they read 0, while the imposed count still agrees and node 1
  // keeps its 9.
  const row rows[] = {
      {"imposed node kept", 1, 2, {9, 4, 0, 0}},
      {"imposed node left out", 0, 2, {4, 0, 0, 0}},
      {"counts that are not G's", 1, 3, {9, 0, 0, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    in.mc.nimposes = r.nimposes;
    in.mc.nextremites = r.nextremites;
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(r.refs[k - 1], point_reference(in, k)) << k;
  }
  // the groups' names: the members by their data-file names, else their
  // numbers in G, else MC's node numbers
  in.mc.nimposes = 1;
  in.mc.nextremites = 2;
  in.g.np = 7;
  in.names.present = true;
  // Eight slots reach point 7. Point 2 stays unnamed, so its group has to fall back on the number
  // 2.
  in.names.points.resize(8);
  in.names.points[1].name = "A";
  in.names.points[7].name = "M\"1";
  in.names.curves = {{}, {"AB\\", 3}};
  export_groups groups = group_names(in, nullptr);
  // Names end up between double quotes in the script, so a quote or a backslash within one is
  // written as its hex code; left alone it would end or alter the quoted text.
  EXPECT_EQ("point reference 9: M\\x221", groups.name(0, 9));
  EXPECT_EQ("point reference 0: 2", groups.name(0, 0));
  EXPECT_EQ("point reference 4: A", groups.name(0, 4));
  EXPECT_EQ("curve reference 1: AB\\x5c", groups.name(1, 1));
  EXPECT_TRUE(groups.names[2].empty());
  // Without G there are no references, so the three leading nodes (one imposed, two ends) share
  // group 0 under their MC numbers. The curve keeps its name, which comes from the names file.
  in.has_g = false;
  EXPECT_EQ(0, point_reference(in, 1));
  groups = group_names(in, nullptr);
  EXPECT_EQ("point reference 0: 1, 2, 3", groups.name(0, 0));
  EXPECT_EQ("curve reference 0: AB\\x5c", groups.name(1, 0));
  EXPECT_EQ("subdomain 7", group_name(2, 7, {}));
  // a long list is cut where a line ends
  const std::string many = group_name(1, 2, std::vector<std::string>(40, "CURVE"));
  // The 33 characters are a heading of 19 and two members of 7. Uncut, the text would have 19 + 40
  // * 7 - 2 = 297.
  EXPECT_EQ("curve reference 2: CURVE, CURVE, ", many.substr(0, 33));
  EXPECT_EQ("...", many.substr(many.size() - 3));
  EXPECT_GT(120u, many.size());
}

TEST_F(tqexport_test, a_periodic_pair_maps_the_master_onto_the_slave) {
  // curve 1 from (0,0) to (0,2) through (0,0.5); curves 2 and 3 are its copy
  // moved by (3, 1), curve 3 against it; curve 4 is that copy turned a
  // quarter round (0,0), curve 5 a bent copy, curve 6 one node short
  const std::vector<double> xy = {0, 0,  0, 0.5,  0, 2, 3,    1, 3,   1.5, 3,
                                  3, -2, 0, -0.5, 0, 0, 0.05, 3, 1.7, 9,   9};
  const std::vector<std::vector<int>> curves = {{1, 2, 3}, {4, 5, 6},  {6, 5, 4},
                                                {1, 8, 7}, {4, 10, 6}, {4, 11}};
  const export_input in = input(xy, curves, {});
  struct row {
    int periodic[3];
    const char* why;  // nullptr: a pair
    bool affine;
    std::vector<int> slave, master;
  };
  // The triple is master, slave and a flag, 0 when they run in opposite directions. The slave then
  // keeps its order 6, 5, 4 and the master is reversed, so (0,2) still meets (3,3). Curve 5 has
  // its middle node at y = 1.7 instead of 1.5: it is a pair, but no affine map fits. Three zeros
  // ask for no pair, which is no error.
  const row rows[] = {
      {{0, 0, 0}, nullptr, false, {}, {}},
      {{1, 2, 1}, nullptr, true, {4, 5, 6}, {1, 2, 3}},
      {{1, 3, 0}, nullptr, true, {6, 5, 4}, {3, 2, 1}},
      {{1, 4, 1}, nullptr, true, {1, 8, 7}, {1, 2, 3}},
      {{1, 5, 1}, nullptr, false, {4, 10, 6}, {1, 2, 3}},
      {{1, 6, 1}, "names curves of different node counts", false, {}, {}},
      {{1, 9, 1}, "does not name two distinct curves of the mesh", false, {}, {}},
      {{2, 2, 1}, "does not name two distinct curves of the mesh", false, {}, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.periodic[0] << " " << r.periodic[1]);
    export_periodic p;
    const char* why = periodic_pair(in, r.periodic, p);
    EXPECT_STREQ(r.why, why);
    EXPECT_EQ(r.affine, p.affine);
    EXPECT_EQ(r.slave, p.slave_nodes);
    EXPECT_EQ(r.master, p.master_nodes);
    EXPECT_EQ(r.slave.empty() ? 0 : r.periodic[1], p.slave);
    // The matrix is stored by rows of four, with the shift in entries 3 and 7. It carries master
    // to slave, (x, y) to (x + 3, y + 1) for curves 1 and 2; the inverse would fail here.
    for (size_t k = 0; p.affine && k < r.slave.size(); ++k) {
      const double* m = node_xy(in.mc, r.master[k]);
      const double* s = node_xy(in.mc, r.slave[k]);
      const double* t = p.matrix;
      EXPECT_NEAR(s[0], t[0] * m[0] + t[1] * m[1] + t[3], 1e-15);
      EXPECT_NEAR(s[1], t[4] * m[0] + t[5] * m[1] + t[7], 1e-15);
    }
  }
  // a metric size map: tqmc ignored the pair
  export_input metric = in;
  // The same pair was accepted above without H, so the refusal can come from the size map alone.
  metric.has_hc = true;
  metric.hc.imax_carte = 3;
  const int pair[3] = {1, 2, 1};
  export_periodic p;
  EXPECT_STREQ("is ignored with a metric size map", periodic_pair(metric, pair, p));
}

TEST_F(tqexport_test, the_script_asks_for_the_kind_of_elements) {
  struct row {
    const char* kind;
    std::vector<std::string> present, absent;
  };
  // A linear kind spells out its lines in the script. A quadratic one merges the MSH file for its
  // curves instead, so a Line( in its script would define them twice.
  const row rows[] = {
      {"p1",
       {"Line(1) = {1, 2};", "Curve Loop(1) = {1, 2, 3, 4};",
        "Physical Curve(\"curve reference 1: 1\", 1) = {1};"},
       {"Merge", "ElementOrder", "Recombine"}},
      {"q1.0", {"Line(1) = {1, 2};", "Recombine Surface {:};"}, {"Merge", "ElementOrder"}},
      {"p2",
       {"Merge \"x.0.0.msh\";", "Curve Loop(1) = {1, 2};", "Mesh.ElementOrder = 2;"},
       {"Line(", "Point(", "Recombine", "Physical Curve"}},
      {"q2.0",
       {"Merge \"x.0.0.msh\";", "Mesh.ElementOrder = 2;", "Recombine Surface {:};",
        "Mesh.SecondOrderIncomplete = 1;"},
       {"Line("}},
  };
  // a square as four curves (two for the quadratic kinds, each two element
  // edges long)
  for (const row& r : rows) {
    SCOPED_TRACE(r.kind);
    const bool quadratic = tqs_find_element(r.kind)->middle_nodes;
    // Both inputs are a square of side 2. In the quadratic one, nodes 2, 4, 6 and 8 are middle
    // nodes and each curve covers two sides, hence a loop of two curves instead of four.
    const export_input in = quadratic
                                ? input({0, 0, 1, 0, 2, 0, 2, 1, 2, 2, 1, 2, 0, 2, 0, 1},
                                        {{1, 2, 3, 4, 5}, {5, 6, 7, 8, 1}}, {{1, 1, 3}}, r.kind)
                                : input({0, 0, 2, 0, 2, 2, 0, 2}, {{1, 2}, {2, 3}, {3, 4}, {4, 1}},
                                        {{1, 1, 3}}, r.kind);
    domain_faces d;
    std::vector<std::string> reports;
    trace_export_faces(in, d, reports);
    ASSERT_EQ(1u, d.faces.size());
    std::vector<export_line> lines;
    export_lines(in, lines);
    FILE* f = std::tmpfile();
    write_geo(w, f, in, lines, d, group_names(in, &d), export_periodic());
    ASSERT_EQ(0, w.status);
    std::rewind(f);
    std::string geo;
    // The int keeps EOF distinct from every character read.
    for (int ch; (ch = std::fgetc(f)) != EOF;) geo += static_cast<char>(ch);
    std::fclose(f);
    EXPECT_NE(std::string::npos, geo.find("Physical Surface(\"subdomain 3: 1\", 3) = {1};")) << geo;
    for (const std::string& text : r.present) EXPECT_NE(std::string::npos, geo.find(text)) << text;
    for (const std::string& text : r.absent) EXPECT_EQ(std::string::npos, geo.find(text)) << text;
  }
}

TEST_F(tqexport_test, arguments_choose_the_files) {
  struct row {
    std::vector<const char*> args;
    int code;
    bool msh, msh2, vtu, geo;
  };
  // Code -1 means that the arguments were accepted, 0 that help was asked for, 1 that an argument
  // is unknown.
  const row rows[] = {
      {{"tqexport"}, -1, false, false, false, false},
      {{"tqexport", "--msh", "--geo"}, -1, true, false, false, true},
      {{"tqexport", "--vtu", "--msh2"}, -1, false, true, true, false},
      {{"tqexport", "--help"}, 0, false, false, false, false},
      {{"tqexport", "--stl"}, 1, false, false, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args.back());
    export_options o;
    std::vector<char*> argv;
    for (const char* a : r.args) argv.push_back(const_cast<char*>(a));
    log_capture out, err;
    tqs_overrides overrides;
    EXPECT_EQ(r.code, tqexport_arguments(static_cast<int>(argv.size()), argv.data(), o, overrides,
                                         out.stream(), err.stream()));
    EXPECT_EQ(r.msh, o.msh);
    EXPECT_EQ(r.msh2, o.msh2);
    EXPECT_EQ(r.vtu, o.vtu);
    EXPECT_EQ(r.geo, o.geo);
  }
}

TEST_F(tqexport_test, a_run_writes_what_is_asked_and_needs_the_curve_mesh) {
  std::string log;
  export_options none;
  tqw w1;
  log_capture capture;
  // No curve mesh exists yet, so the run fails on opening it. A separate tqw for each run keeps
  // this error out of the second one.
  EXPECT_EQ(1, tqexport_run(w1, capture.stream(), none));
  EXPECT_NE(std::string::npos, capture.text().find("fopen failed: filename ./x.0.0.mc"))
      << capture.text();
  EXPECT_NE(std::string::npos, capture.text().find("Error detected by program file tqexport_m"));

  ASSERT_TRUE(run_folder("square_with_hole").settings("hmin 1e-4\nhmax 10\n").through(tqmc_run));
  export_options geo_only;
  geo_only.geo = true;
  tqw w2;
  log_capture capture2;
  EXPECT_EQ(0, tqexport_run(w2, capture2.stream(), geo_only)) << capture2.text();
  EXPECT_TRUE(file_exists("x.0.0.geo"));
  EXPECT_FALSE(file_exists("x.0.0.msh"));
  const std::string geo = read_file("x.0.0.geo");
  EXPECT_NE(std::string::npos, geo.find("Plane Surface(1) = {1, 2};"));  // the square less the hole
  EXPECT_NE(std::string::npos, geo.find("Point{1} In Surface{1};"));     // the imposed point M
  EXPECT_EQ(std::string::npos, geo.find("Plane Surface(2)"));
  // the loops as a reader counts them: the outer boundary and the hole
  EXPECT_NE(std::string::npos, capture2.text().find("tqexport: 1 surface of 2 loops\n"))
      << capture2.text();
}

TEST_F(tqexport_test, a_plate_with_two_holes_is_one_surface_of_three_loops) {
  ASSERT_TRUE(run_folder("plate_with_two_holes").through(tqmc_run));
  export_options geo_only;
  geo_only.geo = true;
  tqw w2;
  log_capture capture;
  EXPECT_EQ(0, tqexport_run(w2, capture.stream(), geo_only)) << capture.text();
  // One outer boundary and two holes. The log counts a ring once, whereas d.loops in the first
  // test holds both its sides.
  EXPECT_NE(std::string::npos, capture.text().find("tqexport: 1 surface of 3 loops\n"))
      << capture.text();
}

}  // namespace

namespace {

// The quadratic .geo names the MSH file between double quotes: a prefix whose
// quote would end that name and run the rest as script is refused before any
// file is written.
TEST_F(tqexport_test, a_quadratic_script_refuses_a_prefix_that_would_break_its_quotes) {
  run_folder case_folder("square_with_hole");
  // The kind matters: a p1 script merges no MSH file, so the prefix would not end up in a quoted
  // name.
  case_folder.settings("element p2\nprefix a\"b\n");
  // File names start with the prefix, so the data file has to be renamed before tqmc looks for it.
  ASSERT_EQ(0, std::rename("x.0.0.data", "a\"b.0.0.data"));
  ASSERT_TRUE(case_folder.through(tqmc_run));
  export_options geo_only;
  geo_only.geo = true;
  tqw w;
  log_capture capture;
  EXPECT_EQ(1, tqexport_run(w, capture.stream(), geo_only));
  EXPECT_NE(std::string::npos,
            capture.text().find("tqexport: the .geo of p2 elements reads the curves from "
                                "./a\"b.0.0.msh, and a name between double quotes cannot hold"))
      << capture.text();
  EXPECT_FALSE(file_exists("a\"b.0.0.geo"));
  EXPECT_FALSE(file_exists("a\"b.0.0.msh"));
}

}  // namespace
