// Driver of tqmc: reads G and SMO, chooses the background (previous
// iteration, HG, or the curvature of the curves), discretizes and writes MC
// then HC.
#include <algorithm>
#include <cmath>
#include <string>

#include "curve_runs.h"
#include "operations.h"
#include "tqmc.h"

namespace {
constexpr const char* kModule = "tqmc_m";
constexpr int kSite = 10000;

// The first curve of c with fewer than two nodes, or 0.
int first_curve_under_two_nodes(const mc_data& c) {
  for (int is = 1; is <= c.nsplines; ++is)
    if (c.splines[is].count < 2) return is;
  return 0;
}

// Every size of a map is a size or none: not negative, and a metric positive
// definite unless it is all zero.
void check_sizes(tqw& w, const h_data& h, const char* name) {
  for (int k = 1; k <= h.np; ++k) {
    if (h.isotropic()) {
      if (h.size(k) < 0) {
        TQ_RAISE(w, TQ_DATA, "tqmc: %s: the size %g of point %d is negative\n", name, h.size(k), k);
        return;
      }
      continue;
    }
    const double* m = h.metric(k);
    if (m[0] == 0 && m[1] == 0 && m[2] == 0) continue;  // no size
    if (!(m[0] > 0 && m[2] > 0 && m[0] * m[2] - m[1] * m[1] > 0)) {
      TQ_RAISE(w, TQ_DATA,
               "tqmc: %s: the metric (%g, %g, %g) of point %d is not positive definite\n", name,
               m[0], m[1], m[2], k);
      return;
    }
  }
}

// Curves of SMO are polylines of two nodes at least, one per curve of G.
void check_smo(tqw& w, const g_data& g, const mc_data& smo) {
  if (smo.nsplines < g.nsplines) {
    TQ_RAISE(w, TQ_DATA, "tqmc: SMO has %d curves, G %d\n", smo.nsplines, g.nsplines);
    return;
  }
  if (const int is = first_curve_under_two_nodes(smo)) {
    TQ_RAISE(w, TQ_DATA, "tqmc: curve %d of SMO has %d nodes, fewer than 2\n", is,
             smo.splines[is].count);
  }
}

// The previous mesh serves as background only when its fixed nodes are
// SMO's: the new mesh takes their coordinates from SMO by number.
void check_previous_mesh(tqw& w, const mc_data& smo, const mc_data& bgc) {
  if (bgc.nimposes != smo.nimposes || bgc.nextremites != smo.nextremites) {
    TQ_RAISE(w, TQ_DATA,
             "tqmc: the previous mesh has %d imposed and %d end nodes, SMO %d and %d (was it "
             "written without its imposed points?): it cannot serve as background\n",
             bgc.nimposes, bgc.nextremites, smo.nimposes, smo.nextremites);
    return;
  }
  if (const int is = first_curve_under_two_nodes(bgc)) {
    TQ_RAISE(w, TQ_DATA, "tqmc: curve %d of the previous mesh has %d nodes, fewer than 2\n", is,
             bgc.splines[is].count);
  }
}
}  // namespace

void tqmc_s(tqw& w) {
  if (w.env.adapt < 0) {  // adapt - 1 names the previous iteration
    TQ_RAISE(w, TQ_DATA, "tqmc: adapt %d: the iteration cannot be negative\n", w.env.adapt);
    return;
  }
  if (w.env.hmin > 0 && w.env.hmax > 0 && w.env.hmin > w.env.hmax)
    tqs_log(w, "Warning: hmin %g is larger than hmax %g\n", w.env.hmin, w.env.hmax);
  init_edge_stack(w, kEdgeStackCapacity);
  if (w.status) return;

  g_data g;
  if (!TQ_READ_PART(w, 0, "g", read_g, g)) return;
  run_names names;  // the data file's names of G's points and curves, when tqg left them
  tqs_read_run_names(w, kModule, g, names);
  if (w.status) return;
  mc_data smo;
  if (!TQ_READ_PART(w, 0, "smo", read_mc, smo)) return;
  check_smo(w, g, smo);
  if (w.status) return;
  const double dx = smo.xmax - smo.xmin, dy = smo.ymax - smo.ymin;
  const double diag = std::sqrt(dx * dx + dy * dy);

  mc_data bgc_own;
  h_data bgh;
  const mc_data* bgc = &bgc_own;
  bool geometric = false;
  std::string asked;  // the file of the sizes asked for
  if (w.env.adapt != 0) {
    const int previous = w.env.adapt - 1;
    if (!TQ_READ_PART(w, previous, "mc", read_mc, bgc_own)) return;
    if (!TQ_READ_PART(w, previous, "h", read_h, bgh)) return;
    TQ_CHECK_PAIR(w, previous, "mc", "h");
    if (w.status) return;
    tqs_part_name(w, previous, "h", asked);  // it fits: the file was just read under it
    check_sizes(w, bgh, asked.c_str());
    if (w.status) return;
    check_previous_mesh(w, smo, bgc_own);
    if (w.status) return;
  } else {
    std::string hg_name;
    FILE* f = TQ_OPEN_PART(w, "r", 0, "hg", &hg_name);
    if (f == nullptr) {
      if (w.status != TQ_FILE) return;  // a name too long is no missing file
      tqs_log(w, "File not found: %s\n", hg_name.c_str());
      w.status = 0;
      geometric = true;
    } else {
      h_data hg;
      tqs_input_was_cut();
      read_h(w, f, hg);
      std::fclose(f);
      if (!TQ_CHECK_INPUT_WHOLE(w) || w.status) return;
      TQ_CHECK_PAIR(w, 0, "g", "hg");
      if (w.status) return;
      check_sizes(w, hg, hg_name.c_str());
      asked = hg_name;
      if (w.status) return;
      int count = 0;
      std::vector<int> missing;
      verif_h(w, diag, g, hg, &count, &missing);
      if (w.status) return;
      if (count == 0) {
        create_bg_from_g(w, g, smo, hg, bgc_own, bgh);
      } else {
        geometric = true;  // HG is set aside
        std::string first;
        for (size_t i = 0; i < missing.size() && i < 5; ++i)
          first += (i ? ", " : "") + shown_point(names, missing[i]);
        tqs_log(w,
                "Warning: the size map %s is set aside: %s of G that %s no size (%s %s%s); the "
                "sizes come from the curvature of the curves\n",
                hg_name.c_str(), tqs_count(count, "point", "points").c_str(),
                count == 1 ? "stays a node has" : "stay nodes have",
                count == 1 ? "point" : "points", first.c_str(), missing.size() > 5 ? ", ..." : "");
      }
      if (w.status) return;
    }
  }
  if (geometric) {
    if (w.env.verb >= kVerbPhases) tqs_log(w, "Computing geometric metrics\n");
    compute_radii(w, smo, bgh);
    if (w.status) return;
    radii_to_hgeo(w, diag, bgh);
    bgc = &smo;
  }
  if (bgc->np > bgh.np) {
    TQ_RAISE(w, TQ_DATA, "Wrong number of points in mc and h: %d %d\n", bgc->np, bgh.np);
    return;
  }

  if (bgh.isotropic()) warn_periodic_direction(w, smo, names);
  mc_data new_c;
  h_data new_h;
  discretize_curve(w, diag, smo, *bgc, bgh, new_c, new_h, geometric ? nullptr : asked.c_str());
  if (w.status) return;
  if (w.env.welldef > 0) {
    const int before = new_c.np;
    welldef(w, smo, bgh, new_c, new_h);
    if (w.status) return;
    if (new_c.np != before) welldef_renum(w, new_c, new_h);
    if (w.status) return;
    welldefhausdorff(w, new_c);
  }
  if (w.env.verb >= kVerbPhases) {
    tqs_log(w, "MESH --> %d points, %d edges\n", new_c.np, new_c.ninterior + new_c.nsplines);
    // the same counts in the words of tqview: the node-to-node segments of
    // each curve, and its element edges of step segments each
    long long segments = 0, element_edges = 0;
    for (int is = 1; is <= new_c.nsplines; ++is) {
      const int count = new_c.splines[is].count;
      segments += std::max(0, count - 1);
      element_edges += count >= 2 ? (count - 1) / new_c.kind->step : 0;
    }
    tqs_log(w, "curve mesh: %s (%s), %s\n",
            tqs_count(element_edges, "element edge", "element edges").c_str(), new_c.kind->name,
            tqs_count(segments, "segment", "segments").c_str());
  }
  std::vector<segment_crossing> crossings;
  find_segment_crossings(new_c, crossings);
  warn_crossings(w,
                 w.env.welldef > 0 ? "the curve mesh after the welldef passes"
                                   : "the curve mesh (welldef 0: no repair asked)",
                 crossings, &names);
  if (new_c.kind->middle_point_check && bgh.isotropic()) {
    check_middle_points(w, smo, new_c, new_h);
    if (w.status) return;
  }

  const int skip = w.env.imposed_flag != 0 ? 0 : new_c.nimposes;
  if (!TQ_WRITE_PART(w, w.env.adapt, "mc", [&](FILE* f) { write_mc_noimp(w, f, g, new_c, skip); }))
    return;
  if (!TQ_WRITE_PART(w, w.env.adapt, "hc", [&](FILE* f) { write_h_noimp(w, f, new_h, skip); }))
    return;

  std::vector<int>().swap(w.tqs_glo.PilAretes);
}
