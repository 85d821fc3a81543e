#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "curve_cases.h"
#include "run_folder.h"
#include "tqg.h"
#include "tqmc.h"
#include "tqexport.h"
#include "tqsmo.h"
#include "tqview.h"
#include "view.h"

namespace {

using tqview_test = workspace_test;

// The page's data, read as its script reads them: the base64 array at key
// of the layer object (g, smo, mc), and the numbers after a top-level key.
std::vector<unsigned char> page_bytes(const std::string& page, const std::string& layer,
                                      const std::string& key) {
  const size_t open = page.find("\"" + layer + "\":{");
  const size_t close = page.find('}', open);  // a layer holds no object
  const size_t at = page.find("\"" + key + "\":\"", open);
  if (open == std::string::npos || at == std::string::npos || at > close) return {};
  static const std::string digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<unsigned char> out;
  unsigned v = 0;
  int bits = 0;
  for (size_t i = at + key.size() + 4; page[i] != '"' && page[i] != '='; ++i) {
    v = v << 6 | static_cast<unsigned>(digits.find(page[i]));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>(v >> bits & 255));
    }
  }
  return out;
}
template <class T>
std::vector<T> page_array(const std::string& page, const std::string& layer,
                          const std::string& key) {
  const std::vector<unsigned char> b = page_bytes(page, layer, key);
  std::vector<T> out(b.size() / sizeof(T));
  if (!out.empty()) std::memcpy(out.data(), b.data(), out.size() * sizeof(T));
  return out;
}
std::vector<double> page_numbers(const std::string& page, const std::string& key) {
  std::vector<double> out;
  size_t at = page.find("\"" + key + "\":");
  if (at == std::string::npos) return out;
  const char* p = page.c_str() + at + key.size() + 3;
  if (*p != '[') return {std::strtod(p, nullptr)};
  while (*p != ']') {  // p at the '[' or the ',' before a number
    char* end;
    out.push_back(std::strtod(p + 1, &end));
    if (end == p + 1) break;
    p = end;
  }
  return out;
}

// The float32 arrays of the page, by layer.
const std::pair<const char*, const char*> kFloatArrays[] = {
    {"g", "xy"},    {"g", "poly"},   {"smo", "box"}, {"mc", "xy"},
    {"mc", "size"}, {"mc", "worst"}, {"mc", "loose"}};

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
    int code;  // -1: run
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
  // the square named by its entry (reference 1), the hole hatched, a legend
  EXPECT_NE(std::string::npos, page.find("\"faces\":{"));
  EXPECT_EQ(1u, page_array<int>(page, "faces", "ref").size());
  EXPECT_EQ(3u, page_array<int>(page, "faces", "ringStart").size());  // the square's, the hole's
  EXPECT_NE(std::string::npos, svg.find("<path class=\"face\" fill=\"#ff7f0e\" d=\"M"));
  EXPECT_NE(std::string::npos, svg.find("<path class=\"hole\" d=\"M"));
  EXPECT_NE(std::string::npos, svg.find(">reference 1: 1 face</text>"));
  EXPECT_NE(std::string::npos, svg.find(">1 hole: left out</text>"));
  EXPECT_EQ(std::string::npos, svg.find("class=\"asked\""));  // every size as asked
}

// The sizes of HC at the fixed nodes against those asked. The square with a
// hole asks 0.25 at its corners A B C D, 0.1 at the hole's end P and at the
// imposed point M; its fixed nodes are M (1), then A B C D (2-5) and P (6).
TEST_F(tqview_test, fixed_nodes_whose_size_was_clamped_are_not_as_asked) {
  const struct {
    const char* name;
    const char* settings;
    int state;
    std::vector<int> off;  // the nodes not as asked
    double ratio;          // HC over the size asked at each of them
  } rows[] = {
      {"every size within the bounds", "hmin 1e-4\nhmax 10\n", ASKED_COMPARED, {}, 0},
      {"0.1 raised to hmin", "hmin 0.2\nhmax 10\n", ASKED_COMPARED, {1, 6}, 2},
      // HC doubles every size for q1.1: only the clamped ones are off
      {"0.1 raised to hmin, doubled",
       "hmin 0.2\nhmax 10\nelement q1.1\n",
       ASKED_COMPARED,
       {1, 6},
       2},
      {"0.25 lowered to hmax", "hmin 1e-4\nhmax 0.2\n", ASKED_COMPARED, {2, 3, 4, 5}, 0.8},
      // the imposed nodes left out of MC: the ends are numbered from 1
      {"imposed nodes left out", "hmin 0.2\nhmax 10\nimposed_flag 0\n", ASKED_COMPARED, {5}, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(run_folder("square_with_hole").settings(r.settings).through(tqmc_run));
    view_layers v;
    read_layers(w, v);
    ASSERT_EQ(0, w.status) << w.text;
    view_quality q;
    measure_quality(w, v, q);
    ASSERT_EQ(0, w.status) << w.text;
    EXPECT_EQ(r.state, q.sizes.state);
    EXPECT_EQ(v.mc.nimposes + v.mc.nextremites, q.sizes.compared);
    std::vector<int> off;
    for (const asked_node& n : q.sizes.off) {
      off.push_back(n.node);
      EXPECT_NEAR(r.ratio, n.ratio, 1e-9) << n.node;
      EXPECT_NEAR(n.given, n.ratio * n.asked, 1e-12);
    }
    EXPECT_EQ(r.off, off);
    EXPECT_EQ(r.off.empty() ? -1 : 0, q.sizes.largest);
  }
  // the summary says it, with the largest departure
  ASSERT_TRUE(
      run_folder("square_with_hole").settings("hmin 0.2\nelement q1.1\n").through(tqmc_run));
  std::string log;
  ASSERT_EQ(0, run_tqview(&log)) << log;
  EXPECT_NE(std::string::npos,
            log.find("sizes not as asked: 2 of 6 fixed nodes differ from ./x.0.0.hg (its sizes "
                     "times 2 for q1.1) by more than 1%\n  the largest departure: node 1 (M, line "
                     "10), size 0.4 where 0.2 was asked (+100.0%)\n"))
      << log;
  EXPECT_NE(std::string::npos, log.find("problems: 0\n")) << log;  // not a problem of the mesh
  // the picture rings both nodes and says what the rings are
  const std::string svg = read_file("x.0.0.svg");
  size_t rings = 0;
  for (size_t at = svg.find("<circle class=\"asked\""); at != std::string::npos;
       at = svg.find("<circle class=\"asked\"", at + 1))
    ++rings;
  EXPECT_EQ(2u, rings);
  EXPECT_NE(std::string::npos, svg.find(">2 sizes not as asked</text>"));
}

TEST_F(tqview_test, a_size_map_set_aside_and_the_map_asked_of_a_later_iteration) {
  // P, the end of the hole's circle, without a size: tqmc takes the
  // curvature's sizes, and the page names the point instead of comparing
  run_folder folder("square_with_hole");
  std::string data = folder.data();
  data.replace(data.find(" P 0.1"), 6, "");
  write_file("x.0.0.data", data);
  ASSERT_TRUE(run_pipeline_through(tqmc_run));
  std::string log;
  ASSERT_EQ(0, run_tqview(&log)) << log;
  EXPECT_NE(std::string::npos,
            log.find("sizes asked: tqmc set ./x.0.0.hg aside: point 5 (P, line 8) of G stays a "
                     "node and has no size; the sizes are the curvature's\n"))
      << log;
  const g_data g = read_g_file("x.0.0.g");
  EXPECT_EQ(1.5, g.coor[2 * 4]);  // point 5 is P (1.5, 2)
  EXPECT_EQ(2.0, g.coor[2 * 4 + 1]);
  EXPECT_NE(std::string::npos, read_file("x.0.0.html").find("\"state\":2,"));

  // iteration 1 asks 0.1 everywhere through H; hmin 0.2 raises it
  ASSERT_TRUE(run_folder("square_with_hole").settings("hmin 1e-4\n").through(tqmc_run));
  const mc_data mc0 = read_mc_file("x.0.0.mc");
  write_h_file("x.0.0.h", make_h(std::vector<double>(mc0.np, 0.1)));
  write_file("tq2d.env", "hmin 0.2\nadapt 1\n");
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  w.env.adapt = 1;
  view_layers v;
  read_layers(w, v);
  ASSERT_TRUE(v.has_h);
  view_quality q;
  measure_quality(w, v, q);
  ASSERT_EQ(ASKED_COMPARED, q.sizes.state);
  EXPECT_EQ("./x.0.0.h", q.sizes.map);
  EXPECT_EQ(6, q.sizes.compared);
  EXPECT_EQ(6u, q.sizes.off.size());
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

  // crossing curves: exit 2 with --check, 0 without (a G of its own, without
  // the example's HG, which tqview would refuse beside another G)
  ASSERT_EQ(0, unlink("x.0.0.hg"));
  write_g_file("x.0.0.g", make_g(unit_square()));
  mc_data crossing = make_polylines({0, 0, 1, 1, 0, 1, 1, 0}, {{1, 2}, {3, 4}});
  crossing.nextremites = 4;
  crossing.ninterior = 0;
  write_mc_file("x.0.0.mc", crossing);
  EXPECT_EQ(2, run_tqview(&log, true)) << log;
  EXPECT_NE(std::string::npos, log.find("crossing segments: 1\n")) << log;
  EXPECT_EQ(0, run_tqview(&log, false)) << log;
}

TEST_F(tqview_test, the_page_of_a_huge_domain_holds_finite_offsets_that_map_back) {
  // a square of side 4e39: float32 holds no offset from its corner
  write_file("x.0.0.data",
             "5 4 1\nA 0. 0.\nB 4.e39 0.\nC 4.e39 4.e39\nD 0. 4.e39\nM 2.e39 2.e39\n;\nM ;\n"
             "AB NULL A B NULL ; BC NULL B C NULL ; CD NULL C D NULL ; DA NULL D A NULL ;\n"
             ";\n;\n;\nAB 1 1 ;\nisotropic A 4.e38 B 4.e38 C 4.e38 D 4.e38 M 2.e38 ;\n");
  ASSERT_TRUE(run_pipeline_through(tqmc_run));
  std::string log;
  ASSERT_EQ(0, run_tqview(&log)) << log;
  const std::string page = read_file("x.0.0.html");
  for (const auto& array : kFloatArrays) {
    SCOPED_TRACE(std::string(array.first) + "." + array.second);
    const std::vector<float> v = page_array<float>(page, array.first, array.second);
    EXPECT_FALSE(v.empty() && std::string(array.second) != "loose");
    for (float x : v) ASSERT_TRUE(std::isfinite(x)) << x;
  }
  // the script's way back: offset * 2^unitExponent + the box's corner
  const std::vector<double> box = page_numbers(page, "box");
  const std::vector<double> exponent = page_numbers(page, "unitExponent");
  ASSERT_EQ(4u, box.size());
  ASSERT_EQ(1u, exponent.size());
  const double unit = std::ldexp(1.0, static_cast<int>(exponent[0]));
  const std::vector<float> g = page_array<float>(page, "g", "xy");
  const double expected[] = {0, 0, 4e39, 0, 4e39, 4e39, 0, 4e39, 2e39, 2e39};
  ASSERT_EQ(10u, g.size());
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(expected[k], g[k] * unit + box[k % 2], 4e39 * 1e-7) << k;
  for (float x : page_array<float>(page, "mc", "xy")) EXPECT_TRUE(x >= 0 && x < 1) << x;
  for (float size : page_array<float>(page, "mc", "size"))
    EXPECT_NEAR(4e38, size * unit, 4e38 * 1e-6);
}

TEST_F(tqview_test, the_page_numbers_the_nodes_of_any_mesh_as_the_mesh_does) {
  // the script's node number at each position: from the curves' ends and
  // first inside nodes when the inside nodes run in order, else listed
  const auto numbers_shown = [](const std::string& page) {
    const std::vector<int> start = page_array<int>(page, "mc", "start");
    const std::vector<int> node = page_array<int>(page, "mc", "node");
    const std::vector<int> seq = page_array<int>(page, "mc", "seq");
    if (!node.empty()) return node;
    std::vector<int> out;
    for (size_t c = 0; c + 1 < start.size(); ++c) {
      const int n = start[c + 1] - start[c];
      for (int k = 0; k < n; ++k)
        out.push_back(k == 0 ? seq[3 * c] : k == n - 1 ? seq[3 * c + 1] : seq[3 * c + 2] + k - 1);
    }
    return out;
  };
  const std::vector<double> xy = {0, 0, 1, 0, 2, 0, 3, 0, 3, 1, 0, 1};
  const struct {
    const char* name;
    std::vector<std::vector<int>> curves;
    const char* array;  // what the page holds
  } rows[] = {
      {"inside nodes in order", {{1, 3, 4, 5, 2}, {2, 6}}, "seq"},
      {"inside nodes out of order", {{1, 4, 3, 5, 2}, {2, 6}}, "node"},
      {"a closed curve out of order", {{1, 3, 2, 6, 4, 5, 1}}, "node"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    view_layers v;
    v.has_mc = true;
    v.mc = make_polylines(xy, r.curves);
    v.mc.kind = tqs_find_element("p1");
    view_quality q;
    measure_quality(w, v, q);
    ASSERT_EQ(0, w.status) << w.text;
    const std::string page = captured([&](FILE* f) { write_page(w, f, v, q); });
    EXPECT_FALSE(page_bytes(page, "mc", r.array).empty());
    std::vector<int> numbers;
    for (const std::vector<int>& curve : r.curves)
      numbers.insert(numbers.end(), curve.begin(), curve.end());
    EXPECT_EQ(numbers, numbers_shown(page));
  }
}

TEST_F(tqview_test, names_cannot_break_the_page_or_the_picture) {
  std::snprintf(w.env.prefix, sizeof w.env.prefix, "%s", "a</script><b>&'\"x");
  view_layers v;
  v.has_mc = true;
  v.mc = make_polylines({0, 0, 1, 0, 1, 1}, {{1, 2, 3}});
  v.mc.kind = tqs_find_element("p1");
  view_quality q;
  measure_quality(w, v, q);
  ASSERT_EQ(0, w.status) << w.text;
  const std::string page = captured([&](FILE* f) { write_page(w, f, v, q); });
  size_t ends = 0;
  for (size_t at = page.find("</script>"); at != std::string::npos;
       at = page.find("</script>", at + 1))
    ++ends;
  EXPECT_EQ(2u, ends);  // the data's and the script's
  EXPECT_NE(std::string::npos, page.find("\"name\":\"a\\u003c/script>\\u003cb>&'\\\"x.0.0\""));
  const std::string svg = captured([&](FILE* f) { write_picture(w, f, v, q); });
  EXPECT_NE(std::string::npos,
            svg.find(">a&lt;/script&gt;&lt;b&gt;&amp;&apos;&quot;x.0.0: 1 curves"))
      << svg.substr(0, 2000);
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
  v.mc.kind = tqs_find_element("p1");
  view_quality q;
  measure_quality(w, v, q);
  ASSERT_EQ(0, w.status) << w.text;
  const std::string svg = captured([&](FILE* f) { write_picture(w, f, v, q); });
  EXPECT_NE(std::string::npos, svg.find("thinned: 250000 segments"))
      << svg.substr(svg.size() - 300);
  EXPECT_LT(svg.size(), 2000000u);
}

}  // namespace
