/*
 * Builds small curve meshes in memory, writes and reads them as files, and runs a program's entry
 * function in the working directory. A curve_case goes through make_g to the G record, and
 * make_smo then samples the curves of that same record, so the two must be made from one case.
 * Points, nodes and curves are numbered from 1: entry 0 of the lists is a filler, while
 * coordinates are packed from 0, so point p starts at coor[2 * (p - 1)]. Files that do not open
 * and a non-zero w.status after reading or writing a record are reported as test failures.
 */
#include "curve_cases.h"

#include <sys/resource.h>

#include <cmath>

#include "tqg.h"
#include "tqmc.h"
#include "tqsmo.h"

g_data make_g(const curve_case& cc) {
  g_data g;
  g.np = static_cast<int>(cc.points.size() / 2);
  g.coor = cc.points;
  g.nimposes = static_cast<int>(cc.imposed.size());
  g.imposes.resize(1);
  for (int p : cc.imposed) g.imposes.push_back({p, 0});
  g.extremites.resize(1);
  // Marks the points already listed, so an end shared by two curves, or by both ends of a closed
  // one, is entered once. The four sides of unit_square name eight ends but give the list 1, 2, 3,
  // 4.
  std::vector<bool> listed(g.np + 1, false);
  for (const std::vector<int>& c : cc.curves) {
    for (int p : {c.front(), c.back()}) {
      if (listed[p]) continue;
      listed[p] = true;
      g.extremites.push_back({p, 0});
    }
  }
  g.nextremites = static_cast<int>(g.extremites.size()) - 1;
  g.ninterior = g.np - g.nimposes - g.nextremites;
  g.nsplines = static_cast<int>(cc.curves.size());
  g.splines.resize(1);
  for (const std::vector<int>& c : cc.curves) {
    g_spline s;
    // The first 0 is the filler entry, the second the outer control before the curve; another
    // control follows the last point. Curve {1, 2} becomes {0, 0, 1, 2, 0} with count 4, the
    // filler not counted.
    s.points.push_back(0);
    s.points.push_back(0);
    s.points.insert(s.points.end(), c.begin(), c.end());
    s.points.push_back(0);
    s.count = static_cast<int>(s.points.size()) - 1;
    s.reference = 1;
    g.splines.push_back(s);
  }
  g.ndomaines = 1;
  g.domaines = {{}, {1, 1, 0}};
  return g;
}

// The nodes for the fixed points come first, in the order of donner_fixes, and the samples are
// appended curve by curve. Every point of a curve must be among the fixed ones, since node_of
// stays 0 for the others and 0 is no node.
mc_data make_smo(const curve_case& cc, const g_data& g) {
  tqw w;
  std::vector<int> fixes;
  int nf = 0;
  donner_fixes(w, g, fixes, &nf);
  mc_data c;
  std::vector<int> node_of(g.np + 1, 0);  // SMO node of a G point
  for (int i = 1; i <= nf; ++i) {
    c.coor.push_back(g.coor[2 * (fixes[i] - 1)]);
    c.coor.push_back(g.coor[2 * (fixes[i] - 1) + 1]);
    // If a point comes up more than once, its first node is the one the curves use.
    if (node_of[fixes[i]] == 0) node_of[fixes[i]] = i;
  }
  c.splines.resize(1);
  for (size_t ic = 0; ic < cc.curves.size(); ++ic) {
    const std::vector<int>& pts = cc.curves[ic];
    mc_spline s;
    s.points.push_back(0);
    s.abscisses.push_back(0);
    double length = 0;
    for (size_t k = 0; k < pts.size(); ++k) {
      const double* b = &g.coor[2 * (pts[k] - 1)];
      if (k > 0) {
        const double* a = &g.coor[2 * (pts[k - 1] - 1)];
        const double span = std::hypot(b[0] - a[0], b[1] - a[1]);
        // With 3 samples t is 1/4, 2/4, 3/4; the ends are left out because they are fixed nodes
        // already. The node number is read after both coordinates are pushed, which makes it the
        // 1-based number of the new node.
        for (int j = 1; j <= cc.samples; ++j) {
          const double t = static_cast<double>(j) / (cc.samples + 1);
          c.coor.push_back(a[0] + (b[0] - a[0]) * t);
          c.coor.push_back(a[1] + (b[1] - a[1]) * t);
          s.points.push_back(static_cast<int>(c.coor.size() / 2));
          s.abscisses.push_back(length + span * t);
        }
        // Advanced only after the samples, whose abscissae are measured from the start of the
        // span.
        length += span;
      }
      s.points.push_back(node_of[pts[k]]);
      s.abscisses.push_back(length);
    }
    s.count = static_cast<int>(s.points.size()) - 1;
    c.splines.push_back(s);
    // These pointers are taken once the curve's nodes are all in place, because a later push_back
    // may move c.coor. The curve needs at least two nodes.
    const double* p0 = &c.coor[2 * (s.points[1] - 1)];
    const double* p1 = &c.coor[2 * (s.points[2] - 1)];
    const double* q0 = &c.coor[2 * (s.points[s.count - 1] - 1)];
    const double* q1 = &c.coor[2 * (s.points[s.count] - 1)];
    double t0[2] = {p1[0] - p0[0], p1[1] - p0[1]}, t1[2] = {q1[0] - q0[0], q1[1] - q0[1]};
    normalize2d(t0);
    normalize2d(t1);
    c.tgvectors.insert(c.tgvectors.end(), {t0[0], t0[1], t1[0], t1[1]});
  }
  c.np = static_cast<int>(c.coor.size() / 2);
  c.nimposes = g.nimposes;
  c.nextremites = g.nextremites;
  c.ninterior = c.np - c.nimposes - c.nextremites;
  c.nsplines = g.nsplines;
  c.ntgvectors = g.nsplines;
  // The box starts from the first node, so there must be at least one.
  c.xmin = c.xmax = c.coor[0];
  c.ymin = c.ymax = c.coor[1];
  for (int k = 0; k < c.np; ++k) {
    c.xmin = std::fmin(c.xmin, c.coor[2 * k]);
    c.xmax = std::fmax(c.xmax, c.coor[2 * k]);
    c.ymin = std::fmin(c.ymin, c.coor[2 * k + 1]);
    c.ymax = std::fmax(c.ymax, c.coor[2 * k + 1]);
  }
  return c;
}

h_data make_h(const std::vector<double>& sizes) {
  h_data h;
  h.np = static_cast<int>(sizes.size());
  h.carte.push_back(0);
  h.carte.insert(h.carte.end(), sizes.begin(), sizes.end());
  return h;
}

namespace {
// Returns void because the ASSERT macros need it; a failed one leaves only this helper, and the
// caller goes on. The status is checked after fclose, so the file is closed even when the writer
// fails.
template <class F>
void write_with(const std::string& name, F write) {
  tqw w;
  FILE* f = std::fopen(name.c_str(), "w");
  ASSERT_NE(nullptr, f) << name;
  write(w, f);
  std::fclose(f);
  ASSERT_EQ(0, w.status) << w.text;
}
}  // namespace

void write_g_file(const std::string& name, const g_data& g) {
  write_with(name, [&](tqw& w, FILE* f) { write_g(w, f, g); });
}

void write_mc_file(const std::string& name, const mc_data& c) {
  g_data g;  // no subdomains
  g.domaines.resize(1);
  write_with(name, [&](tqw& w, FILE* f) { write_mc(w, f, g, c); });
}

void write_smo_file(const std::string& name, const mc_data& c) {
  // SMO as another tool writes it for tqmc: no element edges, the supplement
  // and the tangent vectors; the record is written as it is, even when its
  // counts do not add up.
  FILE* f = std::fopen(name.c_str(), "w");
  ASSERT_NE(nullptr, f) << name;
  std::fprintf(f, "%8s\n%d 0 0\n%.17g %.17g\n%.17g %.17g\n\n", c.kind->name, c.np, c.xmin, c.ymin,
               c.xmax, c.ymax);
  for (int k = 0; k < c.np; ++k) std::fprintf(f, "%.17g %.17g\n", c.coor[2 * k], c.coor[2 * k + 1]);
  std::fprintf(f, "\n\nsupplement\n%d %d %d %d %d\n", c.np, c.nimposes, c.nextremites, c.ninterior,
               c.nsplines);
  for (int i = 1; i <= c.nsplines; ++i) {
    std::fprintf(f, "%d\n", c.splines[i].count);
    for (int j = 1; j <= c.splines[i].count; ++j)
      std::fprintf(f, "%d %.17g\n", c.splines[i].points[j], c.splines[i].abscisses[j]);
  }
  std::fprintf(f, "\n%d tgvectors\n", c.ntgvectors);
  // Four numbers per curve, one curve to a line: the start tangent, then the end tangent.
  for (int k = 0; k < 4 * c.ntgvectors; ++k)
    std::fprintf(f, "%.17g%s", c.tgvectors[k], k % 4 == 3 ? "\n" : " ");
  std::fclose(f);
}

void write_h_file(const std::string& name, const h_data& h) {
  write_with(name, [&](tqw& w, FILE* f) { write_h(w, f, h); });
}

// Uses ADD_FAILURE and EXPECT since a function returning a value cannot use ASSERT. A missing file
// gives a default record.
template <class Record>
Record read_with(const std::string& name, void (*reader)(tqw&, FILE*, Record&)) {
  tqw w;
  Record r;
  FILE* f = std::fopen(name.c_str(), "r");
  if (f == nullptr) {
    ADD_FAILURE() << "missing " << name;
    return r;
  }
  reader(w, f, r);
  std::fclose(f);
  EXPECT_EQ(0, w.status) << w.text;
  return r;
}

g_data read_g_file(const std::string& name) { return read_with<g_data>(name, read_g); }
mc_data read_mc_file(const std::string& name) { return read_with<mc_data>(name, read_mc); }
h_data read_h_file(const std::string& name) { return read_with<h_data>(name, read_h); }

void write_case(const curve_case& cc, const std::vector<double>& hg_sizes) {
  const g_data g = make_g(cc);
  write_g_file("x.0.0.g", g);
  write_smo_file("x.0.0.smo", make_smo(cc, g));
  // Without sizes nothing is written, and an x.0.0.hg already in the directory stays.
  if (!hg_sizes.empty()) write_h_file("x.0.0.hg", make_h(hg_sizes));
}

int run_program(int (*run)(tqw&, FILE*), std::string* log) {
  tqw w;
  log_capture capture;
  const int code = run(w, capture.stream());
  *log = capture.text();
  return code;
}

int run_tqmc(std::string* log) { return run_program(tqmc_run, log); }

int run_program_with_file_limit(int (*run)(tqw&, FILE*), long limit, std::string* log) {
  return run_in_child(
      [&](FILE* out) {  // out is a pipe: not limited
        // Set inside the child, so the test process keeps its own limits.
        const rlimit r = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        setrlimit(RLIMIT_FSIZE, &r);
        tqw w;
        return run(w, out);
      },
      log);
}

curve_case unit_square(int samples) {
  curve_case cc;
  cc.points = {0, 0, 1, 0, 1, 1, 0, 1};
  cc.curves = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
  cc.samples = samples;
  return cc;
}

// A curve mesh of the given nodes and curves (node lists), abscissae by
// cumulative length, unit tangents at the ends unless given.
mc_data make_polylines(const std::vector<double>& xy, const std::vector<std::vector<int>>& curves,
                       const std::vector<double>& tangents) {
  // Every node counts as interior, and the bounding box is not computed here.
  mc_data c;
  c.np = c.ninterior = static_cast<int>(xy.size() / 2);
  c.coor = xy;
  c.nsplines = static_cast<int>(curves.size());
  c.splines.resize(1);
  for (const std::vector<int>& nodes : curves) {
    mc_spline s;
    s.count = static_cast<int>(nodes.size());
    s.points = {0};
    s.abscisses = {0};
    double length = 0;
    for (size_t k = 0; k < nodes.size(); ++k) {
      if (k > 0) {
        const double* a = &xy[2 * (nodes[k - 1] - 1)];
        const double* b = &xy[2 * (nodes[k] - 1)];
        length += std::hypot(b[0] - a[0], b[1] - a[1]);
      }
      s.points.push_back(nodes[k]);
      s.abscisses.push_back(length);
    }
    c.splines.push_back(s);
    if (tangents.empty()) {
      const double* p0 = &xy[2 * (nodes[0] - 1)];
      const double* p1 = &xy[2 * (nodes[1] - 1)];
      const double* q0 = &xy[2 * (nodes[nodes.size() - 2] - 1)];
      const double* q1 = &xy[2 * (nodes.back() - 1)];
      // The chords keep their length: a first segment from (0, 0) to (3, 4) is stored as (3, 4).
      c.tgvectors.insert(c.tgvectors.end(),
                         {p1[0] - p0[0], p1[1] - p0[1], q1[0] - q0[0], q1[1] - q0[1]});
    }
  }
  // Given tangents replace the whole list, so they must hold four numbers for each curve, in curve
  // order.
  if (!tangents.empty()) c.tgvectors = tangents;
  c.ntgvectors = c.nsplines;
  return c;
}
