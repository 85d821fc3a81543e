// Every example of examples/ through tqg, tqsmo and tqmc: the curve meshes
// follow the geometry and the size map, and a finer size map gives
// proportionally more edges.
#include <dirent.h>

#include <cmath>
#include <sstream>
#include <string>

#include "curve_cases.h"
#include "mesh_quality.h"
#include "run_folder.h"
#include "data_record.h"
#include "tqmc.h"

namespace {

std::vector<std::string> examples() {
  std::vector<std::string> names;
  if (DIR* d = opendir(TQ_EXAMPLES_DIR)) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The data file with every size of its size map (the last line) scaled.
std::string scaled_sizes(const std::string& data, double factor) {
  const size_t start = data.rfind('\n', data.size() - 2) + 1;
  std::istringstream in(data.substr(start));
  std::string kind, token, out;
  in >> kind;
  out = kind;
  size_map_kind sizes;
  size_map_kind_of(kind, &sizes);
  const bool iso = sizes == SIZE_MAP_ISOTROPIC;
  int k = 0;
  while (in >> token) {
    const int group = iso ? 2 : 4;
    const bool size = token != ";" && (iso ? k % group == 1 : k % group >= 2);
    char buf[64];
    if (size) std::snprintf(buf, sizeof buf, "%.17g", std::stod(token) * factor);
    out += " " + (size ? std::string(buf) : token);
    ++k;
  }
  return data.substr(0, start) + out + "\n";
}

struct pipeline_run {
  g_data g;
  mc_data mc;
  h_data hc;
};

// The files of the run made in the working directory.
pipeline_run read_run() {
  pipeline_run r;
  r.g = read_g_file("x.0.0.g");
  r.mc = read_mc_file("x.0.0.mc");
  r.hc = read_h_file("x.0.0.hc");
  return r;
}

// The length of the segment a-b measured in the sizes at its ends.
double metric_length(const pipeline_run& r, int a, int b) {
  const double* p = node_xy(r.mc, a);
  const double* q = node_xy(r.mc, b);
  const double d[2] = {q[0] - p[0], q[1] - p[1]};
  const double length = std::hypot(d[0], d[1]);
  if (r.hc.isotropic()) {
    const double ha = r.hc.size(a), hb = r.hc.size(b);
    return std::fabs(hb - ha) < 1e-12 * ha ? length / ha : length * std::log(hb / ha) / (hb - ha);
  }
  double sum = 0;
  for (int n : {a, b}) {
    sum += ::metric_length(r.hc.metric(n), d);
  }
  return sum / 2;
}

// The welldef passes that settings ask of tqmc, as tqmc reads them.
int welldef_passes(const std::string& settings) {
  tqw w;
  w.dialect = TQ_DIALECT_TQMC;
  init_env(w);
  FILE* f = stream_of(settings);
  read_env(w, f);
  std::fclose(f);
  return w.env.welldef;
}

int element_edges(const mc_data& c) { return (c.ninterior + c.nsplines) / c.kind->step; }

TEST(examples, every_example_meshes_its_curves_by_its_size_map) {
  const std::vector<std::string> names = examples();
  ASSERT_GE(names.size(), 6u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    scratch_dir dir;
    const run_folder folder(name);
    if (!folder.through(tqmc_run)) continue;
    const pipeline_run r = read_run();
    const g_data& g = r.g;
    const mc_data& mc = r.mc;
    ASSERT_EQ(g.nsplines, mc.nsplines);

    // the curves start and end at the points of G, the imposed points stay
    for (int c = 1; c <= mc.nsplines; ++c) {
      const mc_spline& s = mc.splines[c];
      const g_spline& gs = g.splines[c];
      for (int end : {1, s.count}) {
        const int p = gs.points[end == 1 ? 2 : gs.count - 1];
        EXPECT_EQ(g.coor[2 * (p - 1)], node_xy(mc, s.points[end])[0]) << "curve " << c;
        EXPECT_EQ(g.coor[2 * (p - 1) + 1], node_xy(mc, s.points[end])[1]) << "curve " << c;
      }
    }
    ASSERT_EQ(g.nimposes, mc.nimposes);
    for (int i = 1; i <= g.nimposes; ++i) {
      const int p = g.imposes[i].point;
      EXPECT_EQ(g.coor[2 * (p - 1)], node_xy(mc, i)[0]);
      EXPECT_EQ(g.coor[2 * (p - 1) + 1], node_xy(mc, i)[1]);
    }

    // every element edge is about one size long, measured in the size map
    // (a split crossing halves edges: welldef's example allows half that)
    const int step = mc.kind->step;
    const bool repaired = welldef_passes(folder.example_settings()) > 0;
    const double low = repaired ? 0.25 : 0.5, high = 2.0;
    int measured = 0;
    for (int c = 1; c <= mc.nsplines; ++c) {
      const mc_spline& s = mc.splines[c];
      const int edges = (s.count - 1) / step;
      const bool closed = s.points[1] == s.points[s.count];
      if (edges == 1 || (closed && edges == 3)) continue;  // held at their least count
      for (int j = 1; j + step <= s.count; j += step) {
        double L = 0;
        for (int i = j; i < j + step; ++i) L += metric_length(r, s.points[i], s.points[i + 1]);
        EXPECT_GE(L, low) << "curve " << c << " edge at " << j;
        EXPECT_LE(L, high) << "curve " << c << " edge at " << j;
        ++measured;
      }
    }
    EXPECT_GT(measured, 20);

    // halving every size about doubles the edges
    write_file("x.0.0.data", scaled_sizes(folder.data(), 0.5));
    if (!run_pipeline_through(tqmc_run)) continue;
    const pipeline_run fine = read_run();
    const double ratio = static_cast<double>(element_edges(fine.mc)) / element_edges(mc);
    EXPECT_NEAR(2.0, ratio, 0.35) << element_edges(mc) << " then " << element_edges(fine.mc);
  }
}

TEST(examples, the_periodic_channel_faces_its_inlet_nodes_to_its_outlet_nodes) {
  scratch_dir dir;
  ASSERT_TRUE(run_folder("periodic_channel").through(tqmc_run));
  const pipeline_run r = read_run();
  const mc_spline& outlet = r.mc.splines[2];
  const mc_spline& inlet = r.mc.splines[4];
  ASSERT_EQ(outlet.count, inlet.count);
  for (int k = 1; k <= outlet.count; ++k)
    EXPECT_NEAR(node_xy(r.mc, outlet.points[k])[1],
                node_xy(r.mc, inlet.points[inlet.count + 1 - k])[1], 1e-12);
}
}  // namespace
