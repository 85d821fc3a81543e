#include <cmath>
#include <string>

#include "curve_cases.h"
#include "run_folder.h"
#include "tqg.h"
#include "tqmc.h"
#include "tqexport.h"
#include "tqsmo.h"
#include "tqview.h"

namespace {

using tqview_test = workspace_test;

int run_tqview(std::string* log, bool check = false) {
  view_options options;
  options.check = check;
  tqw w;
  log_capture capture;
  const int code = tqview_run(w, capture.stream(), options);
  *log = capture.text();
  return code;
}

TEST_F(tqview_test, arguments_help_version_check_and_unknown_ones) {
  struct row {
    std::vector<const char*> args;
    int code;       // -1: run
    bool check;
    const char* out;  // the start of standard output, or of standard error
  };
  const row rows[] = {
      {{"tqview"}, -1, false, ""},
      {{"tqview", "--check"}, -1, true, ""},
      {{"tqview", "--help"}, 0, false, "usage: tqview [--check] [keyword=value ...] [--help]"},
      {{"tqview", "--version"}, 0, false, "tqview " TQ_VERSION "\n"},
      {{"tqview", "--chek"}, 1, false, "tqview: unknown argument '--chek'\n\nusage: tqview"},
      {{"tqview", "adapt"}, 1, false, "tqview: unknown argument 'adapt'"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args.back());
    view_options options;
    std::vector<char*> argv;
    for (const char* a : r.args) argv.push_back(const_cast<char*>(a));
    log_capture out, err;
    tqs_overrides overrides;
    EXPECT_EQ(r.code, tqview_arguments(static_cast<int>(argv.size()), argv.data(), options,
                                       overrides, out.stream(), err.stream()));
    EXPECT_EQ(r.check, options.check);
    const std::string text = r.code == 1 ? err.text() : out.text();
    EXPECT_EQ(0u, text.find(r.out)) << text;
  }
}

TEST_F(tqview_test, a_run_draws_every_layer_into_a_page_and_a_picture) {
  ASSERT_TRUE(run_folder("square_with_hole").settings("hmin 1e-4\nhmax 10\n").through(tqmc_run));
  std::string log;
  ASSERT_EQ(0, run_tqview(&log, true)) << log;
  // the counts are those of the curve mesh tqmc wrote (p1: an edge a segment)
  const mc_data mc = read_mc_file("x.0.0.mc");
  int segments = 0;
  for (int c = 1; c <= mc.nsplines; ++c) segments += mc.splines[c].count - 1;
  const std::string edges = std::to_string(segments);
  EXPECT_NE(std::string::npos, log.find("tqview: 5 curves, " + std::to_string(mc.np) + " nodes, " +
                                        edges + " element edges (p1), " + edges + " segments\n"))
      << log;
  EXPECT_NE(std::string::npos, log.find("problems: 0\n"));
  const std::string page = read_file("x.0.0.html");
  // self-contained: nothing is fetched
  for (const char* outside : {"http://", "https://", "<link", "src=", "url(", "@import"})
    EXPECT_EQ(std::string::npos, page.find(outside)) << outside;
  for (const char* layer : {"\"g\":{", "\"smo\":{", "\"mc\":{"})
    EXPECT_NE(std::string::npos, page.find(layer)) << layer;
  const std::string svg = read_file("x.0.0.svg");
  EXPECT_EQ(0u, svg.find("<?xml"));
  EXPECT_NE(std::string::npos, svg.find("class=\"b5\""));  // edges of ratio about 1
  EXPECT_EQ(std::string::npos, svg.find("thinned"));
}

TEST_F(tqview_test, a_curve_mesh_of_an_unknown_kind_stops_the_viewer_and_the_exporter) {
  std::string mc = read_file(data_path("formats/paired_quads.mc"));
  mc.replace(mc.find("q1.1"), 4, "q3.0");
  write_file("x.0.0.mc", mc);
  std::string log;
  EXPECT_EQ(1, run_tqview(&log));
  EXPECT_NE(std::string::npos, log.find("set_element_numbers: unknown element 'q3.0'\n")) << log;
  EXPECT_FALSE(file_exists("x.0.0.html"));
  export_options options;
  tqw w2;
  log_capture capture;
  EXPECT_EQ(1, tqexport_run(w2, capture.stream(), options));
  EXPECT_NE(std::string::npos, capture.text().find("set_element_numbers: unknown element 'q3.0'\n"))
      << capture.text();
  EXPECT_FALSE(file_exists("x.0.0.msh"));
}

TEST_F(tqview_test, missing_layers_check_and_nothing_to_draw) {
  std::string log;
  EXPECT_EQ(1, run_tqview(&log));
  EXPECT_NE(std::string::npos,
            log.find("tqview: none of ./x.0.0.g, .0.smo or .0.mc is here: nothing to draw"))
      << log;
  EXPECT_FALSE(file_exists("x.0.0.html"));

  // the geometry alone is a picture
  ASSERT_TRUE(run_folder("square_with_hole").settings("").through(tqg_run));
  EXPECT_EQ(0, run_tqview(&log, true)) << log;
  EXPECT_NE(std::string::npos, log.find("no curve mesh"));
  EXPECT_NE(std::string::npos, read_file("x.0.0.html").find("\"mc\":null"));

  // crossing curves: exit 2 with --check, 0 without
  write_g_file("x.0.0.g", make_g(unit_square()));
  mc_data crossing = make_polylines({0, 0, 1, 1, 0, 1, 1, 0}, {{1, 2}, {3, 4}});
  crossing.nextremites = 4;
  crossing.ninterior = 0;
  write_mc_file("x.0.0.mc", crossing);
  EXPECT_EQ(2, run_tqview(&log, true)) << log;
  EXPECT_NE(std::string::npos, log.find("crossing segments: 1\n")) << log;
  EXPECT_EQ(0, run_tqview(&log, false)) << log;
}

TEST_F(tqview_test, the_picture_thins_a_large_mesh_and_stays_small) {
  // 250 000 segments on one wavy curve
  const int n = 250000;
  std::vector<double> xy;
  std::vector<int> curve;
  for (int k = 0; k <= n; ++k) {
    xy.insert(xy.end(), {k * 1e-3, 0.1 * std::sin(k * 1e-3)});
    curve.push_back(k + 1);
  }
  view_layers v;
  v.has_mc = true;
  v.mc = make_polylines(xy, {curve});
  view_quality q;
  measure_quality(w, v, q);
  ASSERT_EQ(0, w.status) << w.text;
  const std::string svg = captured([&](FILE* f) { write_picture(w, f, v, q); });
  EXPECT_NE(std::string::npos, svg.find("thinned: 250000 segments")) << svg.substr(svg.size() - 300);
  EXPECT_LT(svg.size(), 2000000u);
}

}  // namespace
