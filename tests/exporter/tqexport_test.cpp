#include <cmath>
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
const std::vector<std::vector<int>> kSquareWithHole = {
    {1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6, 7, 8, 5}};

TEST_F(tqexport_test, entries_that_name_no_surface_get_a_line_each) {
  struct row {
    const char* name;
    std::vector<g_domain> entries;
    size_t faces;
    std::vector<std::string> reports;
  };
  const row rows[] = {
      {"along the outer square: the square less the hole", {{1, 1, 7}}, 1, {}},
      {"both sides of one face name it once, silently", {{1, 1, 7}, {5, 0, 9}}, 1, {}},
      {"against the outer square: nothing around it",
       {{1, 0, 7}},
       0,
       {"tqexport: subdomain entry 1 (curve 1, orientation 0, reference 7): a clockwise loop "
        "with nothing around it; no surface"}},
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
}

TEST_F(tqexport_test, lines_follow_the_kind_and_references_get_positive_tags) {
  const export_input in = input({0, 0, 1, 0, 2, 0, 3, 0, 4, 0}, {{1, 2, 3, 4, 5}}, {}, "q2.1");
  std::vector<export_line> lines;
  export_lines(in, lines);
  ASSERT_EQ(2u, lines.size());  // one paired element edge: two 3-node lines
  EXPECT_EQ(1, lines[0].node[0]);
  EXPECT_EQ(3, lines[0].node[1]);
  EXPECT_EQ(2, lines[0].node[2]);  // the middle node last
  EXPECT_EQ(5, lines[1].node[1]);
  reference_tags tags;
  tags.refs = {-1, 0, 2, 5};
  EXPECT_EQ(5, tags.tag(5));
  EXPECT_EQ(2, tags.tag(2));
  EXPECT_EQ(6, tags.tag(-1));
  EXPECT_EQ(7, tags.tag(0));
}

TEST_F(tqexport_test, arguments_choose_the_files) {
  struct row {
    std::vector<const char*> args;
    int code;
    bool msh, msh2, vtu, geo;
  };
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
  EXPECT_NE(std::string::npos, capture.text().find("tqexport: 1 surface of 3 loops\n"))
      << capture.text();
}

}  // namespace
