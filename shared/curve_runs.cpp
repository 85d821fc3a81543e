/*
 * Cuts curves into short runs of consecutive units, boxes each run for a grid, and uses that index
 * to find and report segments that cut each other. Indexing comes first; the search then takes
 * candidate pairs from the grid, drops neighbours, tests the rest exactly and records where they
 * meet. The warning step only formats that list. Runs, boxes and grid refer to each other by
 * position, so they must come from the same indexing call.
 */
#include "curve_runs.h"

#include <string>

#include "predicates.h"
#include "text.h"

void index_runs(const mc_data& c, int step, double base, std::vector<curve_run>& runs,
                std::vector<grid_box>& boxes, box_grid& grid) {
  // An estimate used only to reserve memory; the loops below decide the real number of runs.
  const size_t units = (static_cast<size_t>(c.ninterior) + c.nsplines) / step + 1;
  runs.clear();
  boxes.clear();
  runs.reserve(units / kRunUnits + c.nsplines + 1);
  boxes.reserve(runs.capacity());
  int index = 0;
  for (int is = 1; is <= c.nsplines; ++is) {
    const mc_spline& sp = c.splines[is];
    // Positions count from 1, and a unit needs step nodes after its first. With count 40 and step
    // 1 there are 39 units, in runs of 16, 16 and 7 that start at positions 1, 17 and 33.
    for (int j = 1; j <= sp.count - step;) {
      // the box of the run's nodes: that of its units' boxes
      curve_run r = {is, j, 0, index};
      grid_box b;
      b.extend(node_xy(c, sp.points[j]));
      while (r.count < kRunUnits && j <= sp.count - step) {
        for (int i = 1; i <= step; ++i) b.extend(node_xy(c, sp.points[j + i]));
        ++r.count;
        j += step;
      }
      // Carries on across curves, so index rises from run to run, which the binary search in
      // run_holding relies on.
      index += r.count;
      runs.push_back(r);
      boxes.push_back(padded_box(b, base));
    }
  }
  grid_build(grid, boxes);
}

namespace {
// Where the lines of PQ and RS meet (the middle of RS when they are parallel).
void meeting_point(const double* p, const double* q, const double* r, const double* s,
                   double out[2]) {
  const double ux = q[0] - p[0], uy = q[1] - p[1], vx = s[0] - r[0], vy = s[1] - r[1];
  const double d = ux * vy - uy * vx;
  if (d == 0) {
    out[0] = (r[0] + s[0]) / 2;
    out[1] = (r[1] + s[1]) / 2;
    return;
  }
  // The fraction of the way from P to Q. For P (0,0), Q (4,0), R (1,-1), S (1,1), d is 8 and t is
  // 2/8, which gives (1, 0).
  const double t = ((r[0] - p[0]) * vy - (r[1] - p[1]) * vx) / d;
  out[0] = p[0] + t * ux;
  out[1] = p[1] + t * uy;
}
}  // namespace

void find_segment_crossings(const mc_data& c, std::vector<segment_crossing>& out) {
  std::vector<curve_run> runs;
  std::vector<grid_box> boxes;
  box_grid grid;
  index_runs(c, 1, 0, runs, boxes, grid);
  find_segment_crossings(c, runs, boxes, grid, out);
}

void find_segment_crossings(const mc_data& c, const std::vector<curve_run>& runs,
                            const std::vector<grid_box>& boxes, const box_grid& grid,
                            std::vector<segment_crossing>& out) {
  out.clear();
  // in the order of unit_pairs: the crossings inside runs first, then those
  // of two runs
  std::vector<segment_crossing> across;
  unit_pairs_run_by_run(
      c, 1, 0, runs, boxes, grid, [&](const curve_run& A, int s, const curve_run& B, int t) {
        const int j = A.first + s, k = B.first + t;
        const mc_spline& a = c.splines[A.curve];
        const mc_spline& b = c.splines[B.curve];
        const int P = a.points[j], Q = a.points[j + 1], R = b.points[k], S = b.points[k + 1];
        // Compares node numbers, not coordinates: two distinct nodes at one place still go on to
        // the cut test.
        if (R == P || R == Q || S == P || S == Q) return;  // neighbours meet at their shared node
        const double *p = node_xy(c, P), *q = node_xy(c, Q), *r = node_xy(c, R),
                     *ss = node_xy(c, S);
        if (segments_cut(p, q, r, ss, kCutTolerance) != cut_verdict::cut) return;
        double at[2];
        meeting_point(p, q, r, ss, at);
        (&A == &B ? out : across).push_back({A.curve, P, Q, B.curve, R, S, at[0], at[1]});
      });
  out.insert(out.end(), across.begin(), across.end());
}

void warn_crossings(const tqw& w, const char* what, const std::vector<segment_crossing>& found,
                    const run_names* names) {
  if (found.empty()) return;
  // curve k, or its name and line: "curve 3 (nodes" or "curve BOT (line 12; nodes"
  const auto curve = [&](int k) {
    const bool named = names && k >= 1 && static_cast<size_t>(k) < names->curves.size() &&
                       !names->curves[k].name.empty();
    if (!named) return "curve " + std::to_string(k) + " (nodes ";
    const int line = names->curve_line(k);
    return "curve " + tqs_shown(names->curve_name(k)) +
           (line > 0 ? " (line " + std::to_string(line) + "; nodes " : " (nodes ");
  };
  std::string first;
  for (size_t i = 0; i < found.size() && i < 3; ++i) {
    char one[200];
    const segment_crossing& x = found[i];
    // Only numbers go through the fixed buffer; curve names, of any length, are joined as strings.
    std::snprintf(one, sizeof one, "%d-%d) and ", x.a0, x.a1);
    first += (i ? "; " : "") + curve(x.curve_a) + one;
    std::snprintf(one, sizeof one, "%d-%d) at (%.6g, %.6g)", x.b0, x.b1, x.x, x.y);
    first += curve(x.curve_b) + one;
  }
  const long long n = static_cast<long long>(found.size());
  tqs_log(w, "Warning: %s: %s of segments %s: %s%s\n", what, tqs_count(n, "pair", "pairs").c_str(),
          n == 1 ? "crosses" : "cross", first.c_str(), found.size() > 3 ? "; ..." : "");
}
