// Entry of tqmetric: the command line, the inputs, the metric of every
// field at the curve mesh's nodes, their intersection, the normalisation,
// the bounds, the gradation and the size map written for tqmc.
#include "tqmetric.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "box.h"
#include "metric_work.h"
#include "run_files.h"

namespace {
constexpr const char* kModule = "tqmetric_m";
constexpr int kSite = 30000;

const char* const kUsage =
    "usage: tqmetric MESH.msh [keyword=value ...] [--help] [--version]\n"
    "\n"
    "Makes the size map H of the next turn of an adaptation loop from fields on a\n"
    "2-D mesh. Run it in the run folder with adapt=n (n >= 1). It reads tq2d.env,\n"
    "the curve mesh <prefix>.<geom>.<n-1>.mc and MESH.msh, a Gmsh MSH 4.1 file\n"
    "(ASCII or binary; triangles and quadrilaterals, linear or quadratic) whose\n"
    "$NodeData views hold the fields, and writes <prefix>.<geom>.<n-1>.h, one\n"
    "size or metric per node of the curve mesh, for tqmc adapt=n.\n"
    "  error=E     the interpolation error aimed at, relative to each field's range\n"
    "  nodes=N     or the node count of the next boundary (within about 10%)\n"
    "  norm=P      the Lp norm of the error that nodes=N spreads (default 2)\n"
    "  field=A,B   the views used, by name (default: every scalar view)\n"
    "  iso=1       one size per node (the smallest of the metric) instead of a metric\n"
    "  amax=R      the largest ratio of the two sizes of a metric (default 100)\n"
    "  hmin, hmax  the smallest and largest size; gradation  the growth factor of\n"
    "              the sizes along the boundary (default: none)\n"
    "Exit code: 0 done, 1 error (a report follows). docs/adaptation.md walks\n"
    "through a whole loop.\n"
    "\n";

// The run's steps of reading: the previous iteration's curve mesh.
const run_step kMetricSteps[] = {RUN_MC_REQUIRED};

// The metric of a node in the unit of H.
struct node_metric {
  std::vector<sym2> m;  // one per node of MC, node k at k - 1
};

// The names of field=, split at the commas.
std::vector<std::string> field_names(const char* text) {
  // Cuts the text at each comma and drops empty pieces, so "u,,v" gives u and v and an empty text
  // gives no names. Blanks are kept: "u, v" asks for a view called " v".
  std::vector<std::string> names;
  std::string s = text;
  size_t a = 0;
  while (a <= s.size() && !s.empty()) {
    // Without a further comma, find returns npos and the minimum turns it into the end of the
    // text; a then becomes size + 1, which ends the loop after the last name.
    const size_t b = std::min(s.find(',', a), s.size());
    if (b > a) names.push_back(s.substr(a, b - a));
    a = b + 1;
  }
  return names;
}

// The settings of tqmetric that make sense together; status 4 otherwise.
void check_settings(tqw& w) {
  // The tests form one chain, so a run reports the first setting that fails and no other.
  const tq_env& e = w.env;
  if (e.adapt < 1) {
    TQ_RAISE(w, TQ_DATA,
             "tqmetric: adapt %d: give the iteration to come (adapt=1 after tqmc's iteration 0)\n",
             e.adapt);
  } else if ((e.metric_error > 0) == (e.metric_nodes > 0)) {
    // The two comparisons are equal when both settings are positive or neither is, so this refuses
    // giving both as well as giving none.
    TQ_RAISE(
        w, TQ_DATA,
        "tqmetric: give one of error=E (an interpolation error) and nodes=N (the nodes of the next boundary)\n");
  } else if (e.metric_error < 0 || e.metric_nodes < 0) {
    // Reached when one of the two is positive and the other negative, such as error=-1 with
    // nodes=500; the test above lets that pair through.
    TQ_RAISE(w, TQ_DATA, "tqmetric: error and nodes cannot be negative\n");
  } else if (!(e.metric_norm > 0)) {
    // Written as a negated comparison so that a NaN is refused too; the same holds for amax below.
    TQ_RAISE(w, TQ_DATA, "tqmetric: norm %g: the norm must be positive\n", e.metric_norm);
  } else if (!(e.metric_amax >= 1)) {
    TQ_RAISE(w, TQ_DATA, "tqmetric: amax %g: the ratio of two sizes is at least 1\n",
             e.metric_amax);
  }
}

// The fields the run uses, by their index in the mesh; status 4 for a name
// that is not a scalar view, an empty view or one that misses a node.
std::vector<int> chosen_fields(tqw& w, const msh_mesh& mesh, const char* mesh_name) {
  std::vector<int> chosen;
  const std::vector<std::string> names = field_names(w.env.metric_field);
  std::string all;
  for (const msh_field& f : mesh.fields)
    all += (all.empty() ? "'" : ", '") + tqs_shown(f.name) + "'";
  if (names.empty()) {
    // No names in field= means the run takes the scalar views in the order of the mesh file.
    for (size_t i = 0; i < mesh.fields.size(); ++i) chosen.push_back(static_cast<int>(i));
  }
  for (const std::string& n : names) {
    // A linear search for the exact name; of two views with the same name the first is taken.
    size_t i = 0;
    while (i < mesh.fields.size() && mesh.fields[i].name != n) ++i;
    if (i == mesh.fields.size()) {
      TQ_RAISE(w, TQ_DATA, "tqmetric: %s has no scalar view '%s' (it has %s)\n", mesh_name,
               tqs_shown(n).c_str(), all.empty() ? "none" : all.c_str());
      return {};
    }
    chosen.push_back(static_cast<int>(i));
  }
  if (chosen.empty()) {
    TQ_RAISE(w, TQ_DATA, "tqmetric: %s has no scalar $NodeData view: nothing to adapt to\n",
             mesh_name);
    return {};
  }
  for (int i : chosen) {
    const msh_field& f = mesh.fields[i];
    // Walks the nodes through the elements, so a node of no element may lack a value. That is
    // enough for recover_hessians, which skips such nodes and builds its patches from element
    // nodes.
    for (int e = 0; e < mesh.elements(); ++e) {
      for (int k = mesh.element_start[e]; k < mesh.element_start[e + 1]; ++k) {
        const int n = mesh.element_nodes[k];
        if (f.given[n]) continue;
        TQ_RAISE(w, TQ_DATA, "tqmetric: view '%s' of %s gives no value at node %lld%s\n",
                 tqs_shown(f.name).c_str(), mesh_name, mesh.tags[n],
                 std::count(f.given.begin(), f.given.end(), 1) == 0 ? " (the view is empty)" : "");
        return {};
      }
    }
  }
  return chosen;
}

// The Hessian of field values at the places of MC's nodes.
std::vector<sym2> hessians_at(const std::vector<sym2>& h, const std::vector<mesh_place>& places) {
  std::vector<sym2> out(places.size());
  for (size_t i = 0; i < places.size(); ++i) {
    const mesh_place& p = places[i];
    sym2& o = out[i];
    // A curve node that coincides with a mesh node has one corner of weight 1, and the negative
    // corner after it stops the loop. Otherwise the three barycentric weights, whose sum is 1,
    // blend the Hessians of the triangle's corners.
    for (int k = 0; k < 3 && p.corners[k] >= 0; ++k) {
      const sym2& a = h[p.corners[k]];
      o.a11 += p.weights[k] * a.a11;
      o.a12 += p.weights[k] * a.a12;
      o.a22 += p.weights[k] * a.a22;
    }
  }
  return out;
}

// Sizes go as one over the square root of a metric, so a factor s divides them by sqrt(s): s = 4
// halves both sizes and keeps their directions and ratio.
sym2 scaled(const sym2& m, double s) { return {m.a11 * s, m.a12 * s, m.a22 * s}; }

// The isotropic metric of the smallest size of m.
sym2 isotropic_of(const sym2& m) {
  // sym_eigen puts the larger eigenvalue first, and the larger eigenvalue is the smaller size:
  // eigenvalues 4 and 1 stand for sizes 0.5 and 1, and the result is 4 in both directions.
  double lambda[2], v[2];
  sym_eigen(m, lambda, v);
  return {lambda[0], 0, lambda[0]};
}

// The metrics of the written map from the shapes (in the unit of H) times
// scale: bounded, isotropic when asked, graded along the curves.
void final_metrics(tqw& w, const mc_data& c, const std::vector<sym2>& shape, double scale,
                   const size_bounds& b, std::vector<sym2>& m) {
  // m is rebuilt from the shapes on each call and the shapes stay untouched, which lets
  // budget_scale call this again and again with other scales.
  m.resize(shape.size());
  for (size_t k = 0; k < shape.size(); ++k) {
    // The bounds come after the scale, since they limit the final sizes and not the shapes.
    // Reducing to one size comes after the bounds and stays within them, as it reuses an
    // eigenvalue already bounded.
    m[k] = bound_metric(scaled(shape[k], scale), b);
    if (w.env.metric_iso == 1) m[k] = isotropic_of(m[k]);
  }
  if (!(w.env.gradation < 1e30)) return;  // the default: no gradation
  // the size along the curve at each node, graded along the curves' segments
  const int n = c.np;
  // An upper limit for the edge store: a curve of count points has count - 1 segments, and those
  // joining a node to itself are left out below.
  int segments = 0;
  for (int i = 1; i <= c.nsplines; ++i) segments += std::max(0, c.splines[i].count - 1);
  stock_reset(w, n, segments);
  if (w.status) return;
  for (int i = 1; i <= c.nsplines && w.status == 0; ++i)
    for (int j = 1; j < c.splines[i].count && w.status == 0; ++j)
      if (c.splines[i].points[j] != c.splines[i].points[j + 1])
        stock_a(w, c.splines[i].points[j], c.splines[i].points[j + 1]);
  if (w.status) return;
  const tqs_glo_t& glo = w.tqs_glo;
  // Nodes and edges count from 1 here, hence the extra element; m alone is indexed from 0, with
  // node k at k - 1.
  std::vector<double> length(glo.stock_count + 1), h(n + 1, 0), tx(n + 1, 0), ty(n + 1, 0);
  for (int e = 1; e <= glo.stock_count; ++e) {
    const int a = glo.stock_edges[3 * e + 1], d = glo.stock_edges[3 * e + 2];
    const double dx = node_xy(c, d)[0] - node_xy(c, a)[0], dy = node_xy(c, d)[1] - node_xy(c, a)[1];
    length[e] = std::hypot(dx, dy);
    // A segment between two nodes at the same position has no direction, and dividing by its
    // length would put NaN into the tangents.
    if (length[e] == 0) continue;
    for (int k : {a, d}) {  // the tangent of a node: the mean of its segments' directions
      // A segment pointing against the sum so far is turned round, so that neighbours stored in
      // opposite directions do not cancel: (1, 0) followed by (-1, 0) adds up to (2, 0).
      const double s = (tx[k] * dx + ty[k] * dy) < 0 ? -1 : 1;
      tx[k] += s * dx / length[e];
      ty[k] += s * dy / length[e];
    }
  }
  for (int k = 1; k <= n; ++k) {
    const double t = std::hypot(tx[k], ty[k]);
    // A node without a tangent, such as one on no curve segment, keeps h = 0, and the last loop
    // then leaves its metric alone.
    if (t == 0) continue;
    const sym2& a = m[k - 1];
    const double x = tx[k] / t, y = ty[k] / t;
    // The size along the unit tangent t is 1 / sqrt(t' M t): a metric with a11 = 4 and a tangent
    // along x give 0.5.
    h[k] = 1 / std::sqrt(a.a11 * x * x + 2 * a.a12 * x * y + a.a22 * y * y);
  }
  // gradate_generic works on h in place, so the earlier sizes are kept to tell how much each node
  // shrank.
  std::vector<double> before(h);
  gradate_generic(w, h.data(), nullptr, n, length.data());
  if (w.status) return;
  // Where the size along the curve fell, the whole metric is scaled by the square of the ratio:
  // from 0.4 to 0.2 the factor is 4, which halves the size across the curve as well and keeps the
  // anisotropy. Sizes are never enlarged here.
  for (int k = 1; k <= n; ++k)
    if (h[k] > 0 && h[k] < before[k])
      m[k - 1] = scaled(m[k - 1], (before[k] / h[k]) * (before[k] / h[k]));
}

// The scale of the shapes that gives the next boundary about target nodes:
// the count grows with the scale, so a bisection on its logarithm finds it.
double budget_scale(tqw& w, const mc_data& c, const std::vector<sym2>& shape, const size_bounds& b,
                    long long target, std::vector<sym2>& m) {
  // The bracket is wide enough to push the sizes onto their bounds at either end in ordinary
  // units, and the product lo * hi stays far from overflow.
  double lo = 1e-30, hi = 1e30;
  double best = 1;
  long long best_gap = -1;
  for (int it = 0; it < 200 && w.status == 0; ++it) {
    // The geometric mean halves the bracket in its logarithm. From 1e-30 to 1e30, the ratio test
    // below ends the search after some 37 halvings, well before the limit of 200.
    const double s = it == 0 ? 1 : std::sqrt(lo * hi);
    final_metrics(w, c, shape, s, b, m);
    if (w.status) break;
    const long long count = boundary_nodes(c, m, w.env.metric_interpol);
    const long long gap = std::llabs(count - target);
    // The count is a whole number that moves in jumps, so the target may never be hit and the last
    // trial need not be the closest; the best scale is remembered apart.
    if (best_gap < 0 || gap < best_gap) {
      best_gap = gap;
      best = s;
    }
    if (count == target || hi / lo < 1 + 1e-9) break;
    if (count < target)
      lo = s;
    else
      hi = s;
  }
  // m still holds the metrics of the last trial, so they are made again for the best scale.
  if (w.status == 0) final_metrics(w, c, shape, best, b, m);
  return best;
}

// Any step that fails leaves its report in w.status and the function returns at once; the map is
// written near the end, so a failure before that point writes no map.
void tqmetric_s(tqw& w, const metric_options& o) {
  check_settings(w);
  if (w.status) return;
  const int previous = w.env.adapt - 1;
  run_files in;
  const run_reading reading = {"tqmetric", kModule, kMetricSteps, 1};
  w.env.adapt = previous;  // the run read is the previous iteration's
  read_run(w, reading, in);
  // Restored before the status is tested, so that a failed reading leaves the adapt number as
  // given too.
  w.env.adapt = previous + 1;
  if (w.status) return;
  const mc_data& c = in.mc;
  std::string mc_name;
  tqs_part_name(w, previous, "mc", mc_name);

  FILE* f = TQ_OPEN(w, "r", "%s", o.mesh.c_str());
  if (f == nullptr) return;
  const std::string mesh_name = w.filename;
  msh_mesh mesh;
  tqs_input_was_cut();
  read_msh(w, f, mesh);
  // Closed before the tests, so that the returns on a bad mesh do not leak the file.
  std::fclose(f);
  if (w.status || !TQ_CHECK_INPUT_WHOLE(w)) return;
  const std::vector<int> chosen = chosen_fields(w, mesh, mesh_name.c_str());
  if (w.status) return;

  std::vector<mesh_place> places;
  int matched = 0;
  locate_points(w, mesh, c.coor.data(), c.np, mesh_name.c_str(), places, &matched);
  if (w.status) return;

  // the sizes of H are element edges: the metric of node spacing scaled to them
  const double unit = segments_per_size(*c.kind);
  // With three nodes on an edge, unit is 2: an element edge is twice the node spacing, and the
  // metric, going as one over the size squared, takes the factor 1/4.
  const double to_h = 1 / (unit * unit);
  const tq_env& e = w.env;
  tq_box box;
  box.extend(c.xmin, c.ymin);
  box.extend(c.xmax, c.ymax);
  const double diag = box.diagonal();
  size_bounds b;
  // The defaults follow the diagonal of the curve mesh's box: a diagonal of 10 gives sizes from
  // 0.02 to 2.
  b.hmin = e.hmin > 0 ? e.hmin : 0.002 * diag;
  b.hmax = e.hmax > 0 ? e.hmax : 0.2 * diag;
  b.amax = e.metric_amax;
  // A given bound can clash with a default one: with a diagonal of 10, hmin=3 alone exceeds the
  // default hmax of 2. A box of no extent without a given hmin stops here too.
  if (!(b.hmin > 0) || !(b.hmax >= b.hmin)) {
    TQ_RAISE(w, TQ_DATA, "tqmetric: hmin %g and hmax %g: no size fits between them\n", b.hmin,
             b.hmax);
    return;
  }

  // each field's metric shape at MC's nodes, intersected
  std::vector<sym2> shape(c.np);
  std::string used;
  for (size_t i = 0; i < chosen.size(); ++i) {
    const msh_field& field = mesh.fields[chosen[i]];
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int n = 0; n < mesh.nodes(); ++n) {
      // Nodes without a value belong to no element, as chosen_fields has checked, and must not
      // widen the range.
      if (!field.given[n]) continue;
      lo = std::min(lo, field.values[n]);
      hi = std::max(hi, field.values[n]);
    }
    used += (used.empty() ? "" : ", ") + tqs_shown(field.name);
    // The Hessian is divided by hi - lo below, so a constant field is passed over; its name still
    // appears in the list that is logged.
    if (!(hi > lo)) {
      tqs_log(w, "Warning: tqmetric: view '%s' is constant; it asks for no size\n",
              tqs_shown(field.name).c_str());
      continue;
    }
    std::vector<sym2> hessian;
    recover_hessians(w, mesh, field.values, hessian);
    if (w.status) return;
    const std::vector<sym2> at = hessians_at(hessian, places);
    // the field measured in its range: fields of any magnitude weigh alike
    const double range = hi - lo;
    for (int k = 0; k < c.np; ++k) {
      sym2 m;
      if (e.metric_error > 0) {
        // bounded before the intersection: every metric definite
        const sym2 a = sym_abs(scaled(at[k], to_h / range));
        // The metric is proportional to 1 / error, so a quarter of the error halves the sizes, as
        // long as the bounds do not step in.
        m = bound_metric(scaled(a, kLinearErrorConstant / e.metric_error), b);
      } else {
        // Here the shape carries no absolute size; budget_scale finds that later. The floor keeps
        // a zero Hessian usable: with norm 2 both eigenvalues are 1e-30, the scale is
        // (1e-60)^(-1/6) = 1e10 and the shape's eigenvalues are 1e-20.
        m = lp_shape(scaled(at[k], to_h / range), e.metric_norm, b.amax, 1e-30);
      }
      // a11 = 0 marks a node that has no metric yet, as after a constant first field. It takes
      // this field's metric as it is, because a zero metric is not definite and cannot be
      // intersected.
      if (i == 0 || shape[k].a11 == 0) {
        shape[k] = m;
      } else {
        double met[3];
        const double m1[3] = {shape[k].a11, shape[k].a12, shape[k].a22};
        const double m2[3] = {m.a11, m.a12, m.a22};
        intersec_met(w, m1, m2, met);
        if (w.status) return;
        shape[k] = {met[0], met[1], met[2]};
      }
    }
  }
  // Reached with zeros when the chosen fields are all constant. The tiny value stays positive, and
  // bound_metric raises it to 1 / hmax^2; even a scale of 1e30 only brings it to 1e-70.
  for (sym2& s : shape)
    if (s.a11 == 0 && s.a22 == 0) s = {1e-100, 0, 1e-100};  // no field asks: the largest size

  std::vector<sym2> m;
  // With nodes=N the scale is searched for; with error=E the shapes already hold absolute sizes,
  // so the scale is 1 and the bounds are applied again to the intersected metrics.
  if (e.metric_nodes > 0)
    budget_scale(w, c, shape, b, e.metric_nodes, m);
  else
    final_metrics(w, c, shape, 1, b, m);
  if (w.status) return;
  const long long expected = boundary_nodes(c, m, w.env.metric_interpol);
  // Whole-number form of a gap above 10%: for nodes=200 the warning starts at a gap of 21.
  if (e.metric_nodes > 0 && std::llabs(expected - e.metric_nodes) * 10 > e.metric_nodes)
    tqs_log(
        w,
        "Warning: tqmetric: the bounds (hmin %g, hmax %g, amax %g) allow about %lld nodes, not nodes=%d\n",
        b.hmin, b.hmax, b.amax, expected, e.metric_nodes);

  h_data h;
  h.np = c.np;
  h.imax_carte = e.metric_iso == 1 ? 1 : 3;
  if (!TQ_ALLOC(w, h.carte, h_layout_size(h.imax_carte, h.np), "h.carte")) return;
  double smallest = HUGE_VAL, largest = 0;
  for (int k = 1; k <= c.np; ++k) {
    const sym2& a = m[k - 1];
    double lambda[2], v[2];
    sym_eigen(a, lambda, v);
    // The larger eigenvalue gives the smaller size and the other one the larger, so the two
    // extremes use different entries of lambda.
    smallest = std::min(smallest, 1 / std::sqrt(lambda[0]));
    largest = std::max(largest, 1 / std::sqrt(lambda[1]));
    if (h.isotropic()) {
      h.size(k) = 1 / std::sqrt(lambda[0]);
    } else {
      double* p = h.metric(k);
      p[0] = a.a11;
      p[1] = a.a12;
      p[2] = a.a22;
    }
  }
  // The map takes the number of the iteration just read, not the one to come: adapt=3 writes the
  // map numbered 2.
  if (!TQ_WRITE_PART(w, previous, "h", [&](FILE* out) { write_h(w, out, h); })) return;
  tqs_log(w, "tqmetric: %d nodes of %s (%d nodes of %s, %d located in its elements)\n", c.np,
          mc_name.c_str(), mesh.nodes(), mesh_name.c_str(), c.np - matched);
  tqs_log(w, "tqmetric: %s sizes from %g to %g, next boundary about %lld nodes\n",
          h.isotropic() ? "isotropic" : "metric", smallest, largest, expected);
  tqs_log(w, "tqmetric: fields %s\n", used.c_str());
}
}  // namespace

// Returns an exit code when the program should stop here, or -1 when the run can go ahead;
// tqmetric_main relies on that sign.
int tqmetric_arguments(int argc, char** argv, metric_options& options, tqs_overrides& overrides,
                       FILE* out, FILE* err) {
  // the mesh is the one argument that is neither a flag nor keyword=value
  std::vector<char*> rest = {argv[0]};
  int named = 0;
  for (int i = 1; i < argc; ++i) {
    // An argument with an equals sign anywhere goes to the keyword parser, so a mesh path
    // containing one is not recognised as the mesh.
    const char* a = argv[i];
    if (a[0] != '-' && std::strchr(a, '=') == nullptr) {
      options.mesh = a;
      ++named;
    } else {
      rest.push_back(argv[i]);
    }
  }
  const int code = tqs_command_line(static_cast<int>(rest.size()), rest.data(), "tqmetric", kUsage,
                                    nullptr, 0, overrides, out, err);
  // Tested before the mesh is counted, so that a command line the parser has already settled is
  // not answered with a complaint about the mesh.
  if (code >= 0) return code;
  if (named != 1) {
    std::fprintf(err, "tqmetric: %s\n\n",
                 named == 0 ? "name the 2-D mesh with the fields (tqmetric solution.msh)"
                            : "name one 2-D mesh only");
    std::fputs(kUsage, err);
    return 1;
  }
  return -1;
}

int tqmetric_run(tqw& w, FILE* log, const metric_options& options, const tqs_overrides& overrides) {
  // The lambda holds options by reference, so they must live until tqs_run_program returns.
  const tqs_program program = {
      TQ_DIALECT_TQMETRIC, "########## tqmetric (begin) - size map from fields ##########\n",
      "########## tqmetric (end) ##########\n", [&options](tqw& run) { tqmetric_s(run, options); }};
  return tqs_run_program(w, log, program, overrides);
}

int tqmetric_main(int argc, char** argv) {
  metric_options options;
  tqs_overrides overrides;
  const int code = tqmetric_arguments(argc, argv, options, overrides, stdout, stderr);
  if (code >= 0) return code;
  tqw w;
  return tqmetric_run(w, stdout, options, overrides);
}
