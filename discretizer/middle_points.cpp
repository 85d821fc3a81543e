// Middle-point check of paired linear quadrilateral edges: a unit A-M-B
// whose middle node strays from the chord's middle is split in two.
#include "invariants.h"
#include "operations.h"
#include "repairs.h"

namespace {
constexpr const char* kModule = "tqmc_m";
constexpr int kSite = 60000;

// Whether the middle node strays more than a fifth of the chord from its
// middle; a chord of zero length is never flagged.
bool strays(const mc_data& c, int A, int M, int B) {
  const double* a = node_xy(c, A);
  const double* m = node_xy(c, M);
  const double* b = node_xy(c, B);
  const double L2 = (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]);
  if (L2 == 0) return false;
  const double dx = m[0] - (a[0] + b[0]) / 2, dy = m[1] - (a[1] + b[1]) / 2;
  return (dx * dx + dy * dy) / L2 > 0.04;
}
}  // namespace

void check_middle_points(tqw& w, const mc_data& smo, mc_data& c, h_data& h) {
  tqs_glo_t& glo = w.tqs_glo;
  for (int is = 1; is <= c.nsplines; ++is) {
    if (c.splines[is].count % 2 == 0) {  // units of two segments cover the whole curve
      TQ_RAISE(w, TQ_DATA, "check_middle_points: curve %d has %d nodes, not pairs of edges\n", is,
               c.splines[is].count);
      return;
    }
  }
  for (int pass = 1; pass <= 10; ++pass) {
    if (w.env.verb >= kVerbCurves) tqs_log(w, "check_middle_points: %d/%d\n", pass, 10);
    int count = 0;
    for (int is = 1; is <= c.nsplines; ++is) {
      const mc_spline& sp = c.splines[is];
      for (int p = 1; p <= sp.count - 2; p += 2) {
        const int A = sp.points[p], M = sp.points[p + 1], B = sp.points[p + 2];
        if (!strays(c, A, M, B)) continue;
        if (++count > glo.jmax_stack || !stack_has_room<stack_flag>(glo, count)) {
          TQ_RAISE(w, TQ_MEMORY, "stack overflow (too many edges) %d\n", glo.jmax_stack);
          return;
        }
        put_stack_entry(glo, count, stack_flag{is, p});
        if (w.env.verb >= kVerbAll)
          tqs_log(w, "check_middle_points: ic %d ip %d points %d %d %d\n", is, p, A, M, B);
      }
    }
    if (w.env.verb >= kVerbPhases) tqs_log(w, "check_middle_points: %d edges\n", count);
    if (count == 0) return;

    if (!grow_node_arrays(w, c, h, c.np + 2LL * count)) return;
    int next = c.np;
    const int size_law = w.env.metric_interpol;
    // a new node half-way in abscissa between positions p and q of curve is
    auto add_node = [&](int is, const mc_spline& sp, int p, int q, double* s) {
      *s = (sp.abscisses[p] + sp.abscisses[q]) / 2;
      const int node = ++next;
      eval_s(smo, is, *s, &c.coor[2 * (node - 1)]);
      h.size(node) = calcul_h(size_law, h.size(sp.points[p]), h.size(sp.points[q]), 0.5);
      return node;
    };
    for (int e = 1; e <= count;) {
      const int is = stack_entry<stack_flag>(glo, e).curve;
      int f = 0;  // the flagged units of this curve are consecutive entries
      while (e + f <= count && stack_entry<stack_flag>(glo, e + f).curve == is) ++f;
      mc_spline& sp = c.splines[is];
      const int m = sp.count;
      std::vector<int> points;
      std::vector<double> abscisses;
      if (!TQ_ALLOC(w, points, m + 2LL * f + 1, "points")) return;
      if (!TQ_ALLOC(w, abscisses, m + 2LL * f + 1, "abscisses")) return;
      int t = 0, next_flag = e;
      for (int p = 1; p <= m - 2; p += 2) {
        const bool flagged =
            next_flag < e + f && stack_entry<stack_flag>(glo, next_flag).position == p;
        points[++t] = sp.points[p];
        abscisses[t] = sp.abscisses[p];
        if (flagged) {
          ++next_flag;
          double s;
          points[++t] = add_node(is, sp, p, p + 1, &s);
          abscisses[t] = s;
          points[++t] = sp.points[p + 1];
          abscisses[t] = sp.abscisses[p + 1];
          points[++t] = add_node(is, sp, p + 1, p + 2, &s);
          abscisses[t] = s;
        } else {
          points[++t] = sp.points[p + 1];
          abscisses[t] = sp.abscisses[p + 1];
        }
      }
      TQ_ASSERT(next_flag == e + f);  // every flagged unit of the curve was split
      points[++t] = sp.points[m];
      abscisses[t] = sp.abscisses[m];
      sp.points.swap(points);
      sp.abscisses.swap(abscisses);
      sp.count = m + 2 * f;
      e += f;
    }
    count_added_nodes(c, h, 2 * count);
  }
}
