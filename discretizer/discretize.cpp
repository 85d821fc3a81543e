// Curve discretization: the frame common to both kinds of size map and the
// isotropic spacing of the nodes along each curve.
#include <algorithm>
#include <climits>
#include <cmath>

#include "operations.h"
#include "spacing.h"

namespace {
constexpr const char* kModule = "tqmc_m";
constexpr int kSite = 30000;
}  // namespace

namespace {
// What the bounds did to the sizes of a map: how many were raised to the
// smallest size and the smallest of them, how many lowered to the largest
// and the largest of them.
struct size_clamp {
  // The extremes mean something only while their count is above 0; with a count of 0 they keep the
  // placeholder 0, so readers test the count first, as warn_clamped_sizes does.
  int raised = 0;
  double smallest = 0;
  int lowered = 0;
  double largest = 0;
};

// Clamps every size of the isotropic map h into [hmin, hmax]; a point
// without a size (0) stays so.
size_clamp clamp_sizes(h_data& h, double hmin, double hmax) {
  size_clamp c;
  for (int i = 1; i <= h.np; ++i) {
    double& s = h.size(i);
    if (s == 0) continue;
    if (s < hmin) {
      // The old count is tested before it goes up: the first raised size replaces the initial 0,
      // with which std::min would stay at 0 for positive sizes. Sizes 0.3 then 0.1 under an hmin
      // of 0.5 leave raised 2 and smallest 0.1.
      c.smallest = c.raised++ == 0 ? s : std::min(c.smallest, s);
      s = hmin;
    } else if (s > hmax) {
      c.largest = c.lowered++ == 0 ? s : std::max(c.largest, s);
      s = hmax;
    }
  }
  return c;
}

// One line for the sizes asked that the bounds raised, one for those they
// lowered; the clamp itself stays.
void warn_clamped_sizes(const tqw& w, const char* asked, const size_clamp& c, double hmin,
                        double hmax) {
  if (c.raised > 0)
    tqs_log(w,
            "Warning: %s: the sizes of %s are raised to hmin %g (the smallest asked is %g); set "
            "hmin lower to keep them%s\n",
            asked, tqs_count(c.raised, "point", "points").c_str(), hmin, c.smallest,
            w.env.hmin > 0 ? "" : " (hmin is not set: 0.002 of the domain's diagonal)");
  if (c.lowered > 0)
    tqs_log(w,
            "Warning: %s: the sizes of %s are lowered to hmax %g (the largest asked is %g); set "
            "hmax higher to keep them%s\n",
            asked, tqs_count(c.lowered, "point", "points").c_str(), hmax, c.largest,
            w.env.hmax > 0 ? "" : " (hmax is not set: 0.2 of the domain's diagonal)");
}

// Every curve of bgc has a node row to make: two nodes at least, ends that
// are fixed nodes of the new mesh, and a curve of smo to place them on.
bool check_curves(tqw& w, const mc_data& smo, const mc_data& bgc, int bgh_points) {
  // Fixed nodes hold the numbers 1..nfix in SMO, the background and the new mesh alike.
  // discretize_curve copies their coordinates and sizes by number, and the spacing looks sizes up
  // by background node, so both arrays must reach that far.
  const int nfix = bgc.nimposes + bgc.nextremites;
  if (smo.np < nfix || bgh_points < bgc.np) {
    TQ_RAISE(w, TQ_DATA,
             "discretize_curve: %d fixed nodes, SMO has %d nodes, the background %d with %d "
             "sizes\n",
             nfix, smo.np, bgc.np, bgh_points);
    return false;
  }
  if (smo.nsplines < bgc.nsplines) {
    TQ_RAISE(w, TQ_DATA, "discretize_curve: SMO has %d curves, the background %d\n", smo.nsplines,
             bgc.nsplines);
    return false;
  }
  for (int is = 1; is <= bgc.nsplines; ++is) {
    const mc_spline& s = smo.splines[is];
    if (s.count < 2) {
      TQ_RAISE(w, TQ_DATA, "discretize_curve: curve %d of SMO has fewer than 2 nodes\n", is);
      return false;
    }
    const int first = s.points[1], last = s.points[s.count];
    // The ends of a curve keep their SMO numbers in the new mesh, where numbers above nfix go to
    // the nodes created along the curves. A larger end number would therefore name an unrelated
    // node.
    if (first > nfix || last > nfix) {
      TQ_RAISE(w, TQ_DATA,
               "discretize_curve: curve %d of SMO runs from node %d to node %d, which are not "
               "both fixed nodes 1..%d\n",
               is, first, last, nfix);
      return false;
    }
    if (bgc.splines[is].count < 2) {
      TQ_RAISE(w, TQ_DATA, "discretize_curve: curve %d of the background has fewer than 2 nodes\n",
               is);
      return false;
    }
  }
  return true;
}
}  // namespace

double calcul_sr(tqw& w, double h1, double h2, double t) {
  const int law = w.env.metric_interpol;
  const double e = (h2 - h1) / h1;
  double r;
  switch (law) {
    case 0:
      // For nearly equal sizes the general formulas of laws 0 and 1 tend to 0/0. Both have the
      // same first-order expansion in e, used here instead, which becomes r = t when e is 0.
      if (std::fabs(e) <= 1e-10)
        r = 0.5 * t * (2 - e + e * t);
      else
        r = h1 * (std::pow(h2 / h1, t) - 1) / (h2 - h1);
      break;
    case 1:
      if (std::fabs(e) <= 1e-10)
        r = 0.5 * t * (2 - e + e * t);
      else
        r = std::log(h2 / (h2 + t * (h1 - h2))) / std::log(h2 / h1);
      break;
    case 2: r = (2 / kPi) * std::atan(std::sqrt(h1 / h2) * std::tan(t * (kPi / 2))); break;
    case 3: r = t; break;
    default: TQ_RAISE(w, TQ_DATA, "metric_interpol %d\n", law); return 0;
  }
  // An overshoot of up to a thousandth is taken as rounding and clamped silently; a larger one is
  // logged, then clamped all the same, so that the node stays inside its interval.
  if (r < -0.001 || r > 1.001) tqs_log(w, "calcul_sr %g\n", r);
  if (r < 0) r = 0;
  if (r > 1) r = 1;
  return r;
}

namespace {
// An interval needs two entries. With fewer, the status is raised and the 0 returned is no valid
// index, so callers test w.status before they use the result.
template <class Key>
int bisect(tqw& w, const std::vector<iso_entry>& work, int cnt, double value, Key key) {
  if (cnt < 2) {
    TQ_RAISE(w, TQ_DATA, "size %d\n", cnt);
    return 0;
  }
  return bisect_interval(work, cnt, value, key);
}
}  // namespace

int trouver_m(tqw& w, const std::vector<iso_entry>& work, int cnt, double L) {
  return bisect(w, work, cnt, L, [](const iso_entry& e) { return e.L; });
}

int trouver_s(tqw& w, const std::vector<iso_entry>& work, int cnt, double s) {
  return bisect(w, work, cnt, s, [](const iso_entry& e) { return e.s; });
}

namespace {
// Where the isotropic spacing puts a node: the size law inside the interval
// of sized nodes that holds it.
struct iso_law {
  // Held by reference, so the table must outlive the law. Entries are 1-based, 1..cnt, and contain
  // sized nodes only.
  const std::vector<iso_entry>& work;
  int cnt;
  int size_law;  // the metric_interpol setting

  void unknown_element(tqw& w) const {
    TQ_RAISE(w, TQ_DATA, "discretize_iso: element %s instead of p1 q1.0 q1.1 p2 q2.0 q2.1\n",
             w.env.element);
  }
  void log_edges(tqw& w, int M) const {
    if (w.env.verb >= kVerbCurves) tqs_log(w, "Spline --> %d edges\n", M);
  }
  // One unused slot at index 0 keeps the rows 1-based, with a single size per node.
  bool allocate(tqw& w, spline_nodes& out, int nnodes) const {
    return TQ_ALLOC(w, out.nodes_s, nnodes + 1LL, "nodes_s") &&
           TQ_ALLOC(w, out.nodes_carte, nnodes + 1LL, "nodes_carte");
  }
  static double* size(spline_nodes& out, int k) { return &out.nodes_carte[k]; }
  static void copy_size(const double* from, double* to) { *to = *from; }
  void first(double* s, double* h) const {
    *s = work[1].s;
    *h = work[1].h;
  }
  void last(double* s, double* h) const {
    *s = work[cnt].s;
    *h = work[cnt].h;
  }
  // Goes from metric length to abscissa in two steps: the fraction t of the interval's metric
  // length is turned by calcul_sr into a fraction r of its abscissa, and both position and size
  // are then taken at r. Under law 0, sizes 1 and 4 at abscissae 0 and 6 put the metric midpoint
  // at s = 2, not 3.
  void place(tqw& w, double target, double* s, double* h) const {
    const int j = trouver_m(w, work, cnt, target);
    if (w.status) return;
    const double t = fraction(target, work[j].L, work[j + 1].L);
    const double r = calcul_sr(w, work[j].h, work[j + 1].h, t);
    if (w.status) return;
    *s = work[j].s + (work[j + 1].s - work[j].s) * r;
    *h = calcul_h(size_law, work[j].h, work[j + 1].h, r);
  }
  // Here the point is given by its abscissa, not by a metric length, so the plain fraction of the
  // interval feeds the size law without calcul_sr.
  void middle(tqw& w, double mid, double* h) const {
    const int j = trouver_s(w, work, cnt, mid);
    if (w.status) return;
    const double t = fraction(mid, work[j].s, work[j + 1].s);
    *h = calcul_h(size_law, work[j].h, work[j + 1].h, t);
  }
};
}  // namespace

// Cumulates the metric length over the sized nodes into work[].L, then has place_nodes spread the
// nodes along it through iso_law. The entries need increasing abscissae and nonzero sizes; L is
// overwritten on each call, which lets mc_iso reuse one table for its curves.
void discretize_iso(tqw& w, std::vector<iso_entry>& work, int cnt, spline_nodes& out, int closed,
                    int curve) {
  const int size_law = w.env.metric_interpol;
  work[1].L = 0;
  for (int j = 1; j <= cnt - 1; ++j)
    work[j + 1].L =
        work[j].L + (work[j + 1].s - work[j].s) * calcul_m(size_law, work[j].h, work[j + 1].h);
  const double Ltot = work[cnt].L;
  if (!std::isfinite(Ltot)) {
    TQ_RAISE(w, TQ_NUMERIC, "discretize_iso: the metric length of curve %d is not finite (%g)\n",
             curve, Ltot);
    return;
  }
  iso_law law = {work, cnt, size_law};
  place_nodes(w, law, Ltot, closed != 0, out);
}

// Returns 1 when the curves run the same way, 0 when they run opposite ways, and -1 when the ends
// do not tell. A shared end point decides first; failing that, a translation that carries one pair
// of ends onto the other. For A from (0,0) to (1,0) and B from (0,1) to (1,1), both starts and
// both ends differ by (0,1), so the result is 1.
int periodic_direction(const mc_data& c, int a, int b) {
  const mc_spline& A = c.splines[a];
  const mc_spline& B = c.splines[b];
  if (A.count < 2 || B.count < 2) return -1;
  const int a1 = A.points[1], a2 = A.points[A.count], b1 = B.points[1], b2 = B.points[B.count];
  if (a1 == a2 || b1 == b2) return -1;  // a closed curve: any node may pair with any
  const auto same_place = [&](int p, int q) {
    return p == q || (node_xy(c, p)[0] == node_xy(c, q)[0] && node_xy(c, p)[1] == node_xy(c, q)[1]);
  };
  const bool meet_same = same_place(a1, b1) || same_place(a2, b2);
  const bool meet_other = same_place(a1, b2) || same_place(a2, b1);
  if (meet_same != meet_other) return meet_same ? 1 : 0;  // the common point pairs with itself
  // a translation: b1 - a1 = b2 - a2 (same way) or b2 - a1 = b1 - a2
  const double* p1 = node_xy(c, a1);
  const double* p2 = node_xy(c, a2);
  const double* q1 = node_xy(c, b1);
  const double* q2 = node_xy(c, b2);
  // The tolerance follows the largest length or gap among the four ends, so the answer does not
  // depend on the unit of the coordinates.
  const double scale = std::fmax(
      std::fmax(std::hypot(p2[0] - p1[0], p2[1] - p1[1]), std::hypot(q2[0] - q1[0], q2[1] - q1[1])),
      std::fmax(std::hypot(q1[0] - p1[0], q1[1] - p1[1]),
                std::hypot(q2[0] - p1[0], q2[1] - p1[1])));
  const double tol = 1e-6 * scale;
  const bool same =
      std::hypot((q1[0] - p1[0]) - (q2[0] - p2[0]), (q1[1] - p1[1]) - (q2[1] - p2[1])) <= tol;
  const bool other =
      std::hypot((q2[0] - p1[0]) - (q1[0] - p2[0]), (q2[1] - p1[1]) - (q1[1] - p2[1])) <= tol;
  // Neither match means the curves are no translates of each other; both at once means the ends
  // lie too close together to tell the directions apart.
  if (same == other) return -1;
  return same ? 1 : 0;
}

void warn_periodic_direction(const tqw& w, const mc_data& c, const run_names& names) {
  const int* periodic = w.env.periodic;
  const int a = periodic[0], b = periodic[1];
  if (a < 1 || a > c.nsplines || b < 1 || b > c.nsplines || a == b) return;  // mc_iso refuses
  const int wanted = periodic_direction(c, a, b);
  // As in mc_iso, a third value other than 1 counts as opposite ways.
  if (wanted < 0 || wanted == (periodic[2] == 1 ? 1 : 0)) return;
  tqs_log(w,
          "Warning: periodic %d %d %d: curves %s and %s run %s, so their paired nodes will not "
          "match; the third value that matches is %d (periodic %d %d %d)\n",
          a, b, periodic[2], shown_curve(names, a).c_str(), shown_curve(names, b).c_str(),
          wanted == 1 ? "the same way (the start of one pairs with the start of the other)"
                      : "opposite ways (the start of one pairs with the end of the other)",
          wanted, a, b, wanted);
}

// Fills auxil[is] for each curve of the background, which needs nsplines + 1 rows. Of a periodic
// pair only the first named curve is spaced; the second gets a scaled copy, and its own sizes in
// bgh are not read.
void mc_iso(tqw& w, const mc_data& bgc, const h_data& bgh, std::vector<spline_nodes>& auxil) {
  const int* periodic = w.env.periodic;
  // One nonzero number is enough to ask for pairing, so a setting with a single curve is refused
  // below instead of being ignored.
  const bool paired = periodic[0] != 0 || periodic[1] != 0;
  if (paired && (periodic[0] < 1 || periodic[0] > bgc.nsplines || periodic[1] < 1 ||
                 periodic[1] > bgc.nsplines || periodic[0] == periodic[1])) {
    TQ_RAISE(w, TQ_DATA, "mc_iso: periodic %d %d %d does not name two distinct curves of 1..%d\n",
             periodic[0], periodic[1], periodic[2], bgc.nsplines);
    return;
  }
  int longest = 0;
  for (int is = 1; is <= bgc.nsplines; ++is)
    if (bgc.splines[is].count > longest) longest = bgc.splines[is].count;
  std::vector<iso_entry> work;
  if (!TQ_ALLOC(w, work, longest + 1LL, "w")) return;

  for (int is = 1; is <= bgc.nsplines; ++is) {
    if (paired && is == periodic[1]) continue;  // made with its partner
    const mc_spline& sp = bgc.splines[is];
    const int n = sp.count;
    // Sizes are interpolated between sized nodes only, so both ends must have one. As a curve has
    // at least two nodes, this also guarantees the two entries that the bisection needs.
    for (int k : {1, n}) {
      if (bgh.size(sp.points[k]) == 0) {
        TQ_RAISE(w, TQ_DATA, "mc_iso: h = 0 at point %d %d %d %d\n", is, n, k, sp.points[k]);
        return;
      }
    }
    int cnt = 0;
    for (int k = 1; k <= n; ++k) {
      const double h = bgh.size(sp.points[k]);
      if (h == 0) continue;  // no size here: interpolated across
      ++cnt;
      work[cnt].s = sp.abscisses[k];
      work[cnt].h = h;
    }
    const int closed = sp.points[1] == sp.points[n];
    discretize_iso(w, work, cnt, auxil[is], closed, is);
    if (w.status) return;

    // The copy is made when the first named curve comes up, whichever of the two has the lower
    // number.
    if (paired && is == periodic[0]) {
      const int is2 = periodic[1];
      const spline_nodes& from = auxil[is];
      spline_nodes& to = auxil[is2];
      const int nn = from.nnodes;
      const mc_spline& sp2 = bgc.splines[is2];
      // A first curve of zero length makes the ratio infinite or NaN, which is refused before it
      // can spread into the partner's nodes.
      const double ratio = sp2.abscisses[sp2.count] / sp.abscisses[n];
      if (!std::isfinite(ratio)) {
        TQ_RAISE(w, TQ_NUMERIC, "mc_iso: periodic curves %d and %d: length ratio is not finite\n",
                 is, is2);
        return;
      }
      to.nnodes = nn;
      if (!TQ_ALLOC(w, to.nodes_s, nn + 1LL, "splines[is2].nodes_s")) return;
      if (!TQ_ALLOC(w, to.nodes_carte, nn + 1LL, "splines[is2].nodes_carte")) return;
      for (int k = 1; k <= nn; ++k) {
        // Sizes are scaled by the same ratio as abscissae, which keeps the number of edges
        // fitting. The opposite way measures from the far end: abscissae 0, 1, 4 with ratio 2
        // become 0, 6, 8, and the sizes are read backwards too.
        if (periodic[2] == 1) {
          to.nodes_s[k] = ratio * from.nodes_s[k];
          to.nodes_carte[k] = ratio * from.nodes_carte[k];
        } else {
          to.nodes_s[k] = ratio * (from.nodes_s[nn] - from.nodes_s[nn + 1 - k]);
          to.nodes_carte[k] = ratio * from.nodes_carte[nn + 1 - k];
        }
      }
    }
  }
}

// Builds the new curve mesh and its sizes: spacing comes from the background bgc and bgh,
// positions from the curves of smo. bgh is changed in place, clamped and scaled, and the caller
// goes on with it in that state. A null asked silences the clamp warnings, as for sizes that
// nobody asked for.
void discretize_curve(tqw& w, double diag, const mc_data& smo, const mc_data& bgc, h_data& bgh,
                      mc_data& new_c, h_data& new_h, const char* asked) {
  double hmin, hmax;
  effective_sizes(w, diag, &hmin, &hmax);
  if (w.env.verb >= kVerbPhases) tqs_log(w, "hmin %g   hmax %g\n", hmin, hmax);
  const bool iso = bgh.isotropic();
  if (iso) {
    const size_clamp clamp = clamp_sizes(bgh, hmin, hmax);
    if (asked) warn_clamped_sizes(w, asked, clamp, hmin, hmax);
  }
  // Applied after the clamp, so hmin and hmax bound the sizes before scaling. A metric varies as
  // the inverse square of a size: a factor of 0.5 turns size 2 into 1, and the matching metric
  // entry 1/4 into 1.
  const double factor = edge_size_factor(w.kind);
  if (factor != 1) {
    for (int i = 1; i <= bgh.np; ++i) {
      if (iso)
        bgh.size(i) *= factor;
      else
        for (int c = 0; c < 3; ++c) bgh.metric(i)[c] *= 1 / (factor * factor);
    }
  }
  if (!check_curves(w, smo, bgc, bgh.np)) return;

  std::vector<spline_nodes> auxil;
  if (!TQ_ALLOC(w, auxil, bgc.nsplines + 1LL, "auxil")) return;
  if (iso) {
    mc_iso(w, bgc, bgh, auxil);
  } else {
    const int* periodic = w.env.periodic;
    if (periodic[0] != 0 || periodic[1] != 0)
      tqs_log(w, "Warning: periodic %d %d %d is ignored with a metric size map\n", periodic[0],
              periodic[1], periodic[2]);
    mc_aniso(w, smo, bgc, bgh, auxil);
  }
  if (w.status) return;

  const int nfix = bgc.nimposes + bgc.nextremites;
  // Curve ends are already among the fixed nodes, so each row adds its nodes less two. The sum is
  // kept in 64 bits to be tested before it is narrowed; the bound leaves room for int indices of
  // three values per node.
  long long np = nfix;
  for (int is = 1; is <= bgc.nsplines; ++is) np += auxil[is].nnodes - 2;
  if (np > INT_MAX / 3) {
    TQ_RAISE(w, TQ_DATA, "discretize_curve: %lld nodes, too many for one mesh\n", np);
    return;
  }
  new_c = mc_data();
  new_h = h_data();
  new_c.np = static_cast<int>(np);
  new_c.nimposes = bgc.nimposes;
  new_c.nextremites = bgc.nextremites;
  new_c.ninterior = new_c.np - nfix;
  new_c.nsplines = bgc.nsplines;
  new_c.kind = w.kind;
  if (new_c.kind == nullptr) {  // no curve was spaced, so nothing has refused the setting yet
    tqs_element_row(w, w.env.element);  // raises "unknown element"
    return;
  }
  new_c.xmin = smo.xmin;
  new_c.ymin = smo.ymin;
  new_c.xmax = smo.xmax;
  new_c.ymax = smo.ymax;
  if (!TQ_ALLOC(w, new_c.splines, bgc.nsplines + 1LL, "new_c->splines")) return;
  const bool repairs = w.env.welldef > 0 || new_c.kind->middle_point_check;
  if (repairs && bgh.isotropic()) {
    // room for the nodes that the repair passes add, so that they grow the
    // arrays in place instead of copying them; room never written costs
    // no memory
    const long long room = np + np / 8 + 1024;
    // For 8000 nodes the room is 8000 + 1000 + 1024 = 10024 nodes, hence 20048 coordinates and
    // 10025 sizes, index 0 of the sizes being unused.
    tqs_reserve(new_c.coor, 2 * room);
    tqs_reserve(new_h.carte, room + 1);
  }
  if (!TQ_ALLOC(w, new_c.coor, 2 * np, "new_c->coor")) return;
  std::copy(smo.coor.begin(), smo.coor.begin() + 2 * nfix, new_c.coor.begin());

  new_h.imax_carte = bgh.imax_carte;
  new_h.np = new_c.np;
  if (!TQ_ALLOC(w, new_h.carte, h_layout_size(new_h.imax_carte, new_h.np), "new_h->carte")) return;
  // These sizes are taken from bgh after the clamp and the factor, on the same footing as those of
  // the nodes placed along the curves.
  for (int i = 1; i <= nfix; ++i) new_h.copy_point(i, bgh, i);

  // Created nodes are numbered from nfix + 1 on, curve after curve and in order along each, so the
  // counter ends at new_c.np.
  int counter = nfix;
  for (int is = 1; is <= bgc.nsplines; ++is) {
    curve_walk along = curve_walk_start(smo, is);
    spline_nodes& row = auxil[is];
    const mc_spline& from = smo.splines[is];
    mc_spline& to = new_c.splines[is];
    const int nn = row.nnodes;
    if (!TQ_ALLOC(w, to.points, nn + 1LL, "new_c->splines[is].points")) return;
    to.count = nn;
    to.points[1] = from.points[1];
    for (int k = 2; k <= nn - 1; ++k) {
      const int p = ++counter;
      to.points[k] = p;
      curve_walk_eval(along, row.nodes_s[k], &new_c.coor[2 * (p - 1)]);
      // Rows differ in layout: an isotropic row is 1-based with one size per node, a metric row
      // packs three values per node from index 0.
      if (new_h.isotropic())
        new_h.size(p) = row.nodes_carte[k];
      else
        std::copy_n(&row.nodes_carte[3 * (k - 1)], 3, new_h.metric(p));
    }
    to.points[nn] = from.points[from.count];
    // the row's abscissae become the curve's, from 0 to the length of the
    // curve of smo: no copy
    to.abscisses = std::move(row.nodes_s);
    to.abscisses.resize(static_cast<size_t>(nn) + 1);
    to.abscisses[1] = 0;
    // The spacing was measured on the background, whose curve may differ slightly in length from
    // that of smo; the last abscissa is set so that it agrees with the end node taken from smo.
    to.abscisses[nn] = from.abscisses[from.count];
    std::vector<double>().swap(row.nodes_carte);  // its memory serves the next curves
  }
}
