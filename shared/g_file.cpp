// Geometry file G: points, imposed and end points, curves, subdomains.
#include <climits>
#include <cmath>

#include "context.h"
#include "g_file.h"
#include "numbers.h"

namespace {
// Writes and reads the geometry record as text numbers in one fixed order: six counts, the
// coordinates, the imposed points, the end points, the curves, then the subdomains. write_g checks
// array sizes and coordinates before it opens its output, so a refused record writes nothing.
// read_g loads the file into a scanner, tests the header, sizes the arrays, then fills them number
// by number. A failure is raised on w and ends the call at once, which can leave the record partly
// filled.
constexpr const char* kModule = "tqshare";
constexpr int kSite = 40000;

// The arrays hold what the counts say, so a writer never leaves them.
bool g_consistent(tqw& w, const g_data& g) {
  // Signs are tested first: -1 cast to size_t plus 1 wraps to 0, and then an array of any length
  // would pass. The tables numbered from 1 need one entry more than their count, while coor starts
  // at 0 and needs just 2 np. Without curves or subdomains those two tables may lack even entry 0;
  // the point lists may not.
  if (g.np < 0 || g.nimposes < 0 || g.nextremites < 0 || g.nsplines < 0 || g.ndomaines < 0 ||
      g.coor.size() < 2 * static_cast<size_t>(g.np) ||
      g.imposes.size() < static_cast<size_t>(g.nimposes) + 1 ||
      g.extremites.size() < static_cast<size_t>(g.nextremites) + 1 ||
      (g.nsplines > 0 && g.splines.size() < static_cast<size_t>(g.nsplines) + 1) ||
      (g.ndomaines > 0 && g.domaines.size() < static_cast<size_t>(g.ndomaines) + 1)) {
    TQ_RAISE(w, TQ_DATA, "write_g: the arrays of x_g do not match its counts\n");
    return false;
  }
  for (int i = 1; i <= g.nsplines; ++i) {
    const g_spline& s = g.splines[i];
    // A curve with count 0 still needs its unused entry 0, so an empty points vector is refused.
    if (s.count < 0 || s.points.size() < static_cast<size_t>(s.count) + 1) {
      TQ_RAISE(w, TQ_DATA, "write_g: curve %d holds fewer points than its count %d\n", i, s.count);
      return false;
    }
  }
  const long long k = tqs_first_not_finite(g.coor.data(), 2LL * g.np);
  if (k >= 0) {
    // k runs from 0 over x and y in turn: k = 5 is the y of point 3, as 5 / 2 + 1 = 3.
    TQ_RAISE(w, TQ_NUMERIC, "write_g: coordinate of point %lld is not finite\n", k / 2 + 1);
    return false;
  }
  return true;
}

void put_pair(tqs_out& o, int a, int b) {
  tqs_out_int(o, a);
  tqs_out_str(o, " ");
  tqs_out_int(o, b);
  tqs_out_str(o, "\n");
}

// Fills list[1..n], so the caller must have given it n + 1 entries. Point 0 is refused here,
// unlike at the two ends of a curve. False means the error is already raised and read_g has only
// to return.
bool read_point_refs(tqw& w, tqs_scanner& sc, int np, int n, std::vector<g_point_ref>& list,
                     const char* what) {
  for (int i = 1; i <= n; ++i) {
    if (!tqs_scan_int(sc, &list[i].point) || !tqs_scan_int(sc, &list[i].reference)) {
      TQ_SCAN_FAIL(w, sc, "read_g: %s where the %s point %d is expected\n", what, i);
      return false;
    }
    if (list[i].point < 1 || list[i].point > np) {
      TQ_RAISE(w, TQ_DATA, "read_g: %s point %d is point %d, outside 1..%d\n", what, i,
               list[i].point, np);
      return false;
    }
  }
  return true;
}
}  // namespace

void write_g(tqw& w, FILE* f, const g_data& g) {
  if (!g_consistent(w, g)) return;
  tqs_out o = tqs_out_open(w, f);
  const int header[6] = {g.np, g.nimposes, g.nextremites, g.ninterior, g.nsplines, g.ndomaines};
  for (int i = 0; i < 6; ++i) {
    tqs_out_int(o, header[i]);
    tqs_out_str(o, i < 5 ? " " : "\n");
  }
  for (int k = 0; k < g.np; ++k) {
    tqs_out_real(o, g.coor[2 * k]);
    tqs_out_str(o, " ");
    tqs_out_real(o, g.coor[2 * k + 1]);
    tqs_out_str(o, "\n");
  }
  tqs_out_str(o, "\n");
  for (int i = 1; i <= g.nimposes; ++i) put_pair(o, g.imposes[i].point, g.imposes[i].reference);
  tqs_out_str(o, "\n");
  for (int i = 1; i <= g.nextremites; ++i)
    put_pair(o, g.extremites[i].point, g.extremites[i].reference);
  for (int i = 1; i <= g.nsplines; ++i) {
    const g_spline& s = g.splines[i];
    tqs_out_str(o, "\n");
    tqs_out_int(o, s.count);
    tqs_out_str(o, "\n");
    for (int j = 1; j <= s.count; ++j) {
      tqs_out_int(o, s.points[j]);
      tqs_out_str(o, " ");
      // Breaks the line after each tenth number. The break after the loop comes in any case, so a
      // count of 20 leaves an empty line before the reference.
      if (j % 10 == 0) tqs_out_str(o, "\n");
    }
    tqs_out_str(o, "\n");
    tqs_out_int(o, s.reference);
    tqs_out_str(o, "\n");
  }
  tqs_out_str(o, "\n");
  for (int i = 1; i <= g.ndomaines; ++i) {
    const g_domain& d = g.domaines[i];
    tqs_out_int(o, d.curve);
    tqs_out_str(o, " ");
    put_pair(o, d.orientation, d.reference);
  }
  TQ_OUT_FLUSH(w, o);
}

void read_g(tqw& w, FILE* f, g_data& g) {
  // Drops what the record held before, so a load that fails leaves it empty and no old curve
  // survives.
  g = g_data();
  tqs_scanner sc;
  if (!tqs_scan_load(w, f, sc)) return;

  int header[6];
  for (int i = 0; i < 6; ++i) {
    if (!tqs_scan_int(sc, &header[i])) {
      TQ_SCAN_FAIL(w, sc, "read_g: %s where count %d of the header is expected\n", i + 1);
      return;
    }
  }
  const int np = header[0], ni = header[1], ne = header[2], nint = header[3], ns = header[4],
            nd = header[5];
  // Signs go before the sum below, where a negative count could cancel out: 3 = 5 + -2 + 0 would
  // pass.
  for (int i = 0; i < 6; ++i) {
    if (header[i] < 0) {
      TQ_RAISE(w, TQ_DATA, "read_g: negative count in the header %d %d %d %d %d %d\n", np, ni, ne,
               nint, ns, nd);
      return;
    }
  }
  // Summed as long long because three int counts together can overflow an int.
  if (static_cast<long long>(np) != static_cast<long long>(ni) + ne + nint) {
    // A record without coordinates cannot be used: refuse it here.
    TQ_RAISE(w, TQ_DATA, "read_g: number of points %d != %d imposed + %d end + %d other points\n",
             np, ni, ne, nint);
    return;
  }
  // The least that must still follow: two numbers for each point, imposed point and end point, a
  // count and a reference for each curve, three for each subdomain. With 4 points, all of them
  // ends, 4 curves and 1 subdomain that is 8 + 0 + 8 + 8 + 3 = 27. Testing it before the
  // allocations keeps a damaged header from asking for huge arrays.
  const long long numbers = 2LL * np + 2LL * ni + 2LL * ne + 2LL * ns + 3LL * nd;
  if (2LL * np > INT_MAX || !tqs_scan_can_hold(sc, numbers)) {
    TQ_RAISE(w, TQ_DATA, "read_g: the header announces %lld numbers, more than the file holds\n",
             numbers);
    return;
  }
  // The counts are set before the arrays are filled, so after a later failure they can exceed what
  // was read; look at the status before using g.
  g.np = np;
  g.nimposes = ni;
  g.nextremites = ne;
  g.ninterior = nint;
  g.nsplines = ns;
  g.ndomaines = nd;
  // coor grows by push_back and gets room only; the tables after it are written by index and need
  // their entries now.
  if (!TQ_ALLOC_ROOM(w, g.coor, 2LL * np, "x_g->coor")) return;
  if (!TQ_ALLOC(w, g.imposes, ni + 1LL, "x_g->imposes")) return;
  if (!TQ_ALLOC(w, g.extremites, ne + 1LL, "x_g->extremites")) return;
  if (!TQ_ALLOC(w, g.splines, ns + 1LL, "x_g->splines")) return;
  if (!TQ_ALLOC(w, g.domaines, nd + 1LL, "x_g->domaines")) return;

  for (int k = 1; k <= np; ++k) {
    double xy[2];
    if (!tqs_scan_real(sc, &xy[0]) || !tqs_scan_real(sc, &xy[1])) {
      TQ_SCAN_FAIL(w, sc, "read_g: %s where the coordinates of point %d is expected\n", k);
      return;
    }
    if (!std::isfinite(xy[0]) || !std::isfinite(xy[1])) {
      TQ_RAISE(w, TQ_DATA, "read_g: coordinate of point %d is not a finite number\n", k);
      return;
    }
    g.coor.push_back(xy[0]);
    g.coor.push_back(xy[1]);
  }
  if (!read_point_refs(w, sc, np, ni, g.imposes, "imposed")) return;
  if (!read_point_refs(w, sc, np, ne, g.extremites, "end")) return;

  for (int i = 1; i <= ns; ++i) {
    g_spline& s = g.splines[i];
    int count;
    if (!tqs_scan_int(sc, &count)) {
      TQ_SCAN_FAIL(w, sc, "read_g: %s where the number of points of curve %d is expected\n", i);
      return;
    }
    // The + 1 is the reference after the points: a count of 6 needs 7 more numbers.
    if (count < 0 || !tqs_scan_can_hold(sc, count + 1LL)) {
      TQ_RAISE(w, TQ_DATA, "read_g: curve %d announces %d points, which the file cannot hold\n", i,
               count);
      return;
    }
    if (!TQ_ALLOC(w, s.points, count + 1LL, "x_g->splines[i].points")) return;
    // Set only once points has its entries, so a failed allocation leaves the curve at count 0.
    s.count = count;
    for (int j = 1; j <= count; ++j) {
      int& p = s.points[j];
      if (!tqs_scan_int(sc, &p)) {
        TQ_SCAN_FAIL(w, sc, "read_g: %s where point %d of curve %d is expected\n", j, i);
        return;
      }
      // 0 stands for a missing outer control point, at the two ends only
      const int lowest = (j == 1 || j == count) ? 0 : 1;
      // With a count of 5, positions 1 and 5 accept 0, while 2 to 4 need 1..np.
      if (p < lowest || p > np) {
        TQ_RAISE(w, TQ_DATA, "read_g: curve %d: point number %d at position %d outside %d..%d\n", i,
                 p, j, lowest, np);
        return;
      }
    }
    if (!tqs_scan_int(sc, &s.reference)) {
      TQ_SCAN_FAIL(w, sc, "read_g: %s where the reference of curve %d is expected\n", i);
      return;
    }
  }

  for (int i = 1; i <= nd; ++i) {
    g_domain& d = g.domaines[i];
    if (!tqs_scan_int(sc, &d.curve) || !tqs_scan_int(sc, &d.orientation) ||
        !tqs_scan_int(sc, &d.reference)) {
      TQ_SCAN_FAIL(w, sc, "read_g: %s where subdomain %d is expected\n", i);
      return;
    }
    // The curve must be a valid index into splines; with no curves every subdomain is refused.
    // Orientation and reference are taken as they come.
    if (d.curve < 1 || d.curve > ns) {
      TQ_RAISE(w, TQ_DATA, "read_g: subdomain %d names curve %d, outside 1..%d\n", i, d.curve, ns);
      return;
    }
  }
}
