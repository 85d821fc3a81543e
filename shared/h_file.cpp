// Size-map files HG, H and HC: one size or one metric per point.
#include <climits>
#include <cmath>

#include "context.h"
#include "h_file.h"
#include "numbers.h"

namespace {
// Writes and reads size maps as text: a header with the number of points and the values per point
// (1 or 3), then the values point by point. write_h_noimp leaves out the first s points and
// announces only the rest; write_h is the same with s = 0. Writer and reader both refuse values
// that are not finite, and share one array layout: single sizes start at index 1, metrics at index
// 0.
constexpr const char* kModule = "tqshare";
constexpr int kSite = 50000;
}  // namespace

void write_h_noimp(tqw& w, FILE* f, const h_data& h, int s) {
  const int m = h.imax_carte;
  if (s < 0 || s > h.np) {
    TQ_RAISE(w, TQ_DATA, "write_h: skip %d outside 0..%d\n", s, h.np);
    return;
  }
  if (m == 1 || m == 3) {
    const size_t need = static_cast<size_t>(h_layout_size(m, h.np));
    if (h.np > 0 && h.carte.size() < need) {
      TQ_RAISE(w, TQ_DATA, "write_h: x_h holds %zu values for %d points\n", h.carte.size(), h.np);
      return;
    }
    // The first value of point s + 1: for s = 2, index 3 among sizes and 6 among metrics. Skipped
    // points are not tested, as they are not written.
    const size_t first = m == 1 ? static_cast<size_t>(s) + 1 : 3 * static_cast<size_t>(s);
    for (size_t k = first; k < need && h.np > 0; ++k) {
      if (!std::isfinite(h.carte[k])) {
        const long long point =
            m == 1 ? static_cast<long long>(k) : static_cast<long long>(k / 3) + 1;
        TQ_RAISE(w, TQ_NUMERIC, "write_h: size of point %lld is not finite\n", point);
        return;
      }
    }
  }
  tqs_out o = tqs_out_open(w, f);
  tqs_out_int(o, h.np - s);
  tqs_out_str(o, " ");
  tqs_out_int(o, m);
  tqs_out_str(o, "\n");
  if (h.isotropic()) {
    for (int k = s + 1; k <= h.np; ++k) {
      if (h.size(k) == 0) {
        tqs_out_str(o, "0.\n");  // a point without a size
      } else {
        tqs_out_real(o, h.size(k));
        tqs_out_str(o, "\n");
      }
    }
  } else if (m == 3) {
    for (int k = s + 1; k <= h.np; ++k) {
      const double* v = h.metric(k);
      tqs_out_real(o, v[0]);
      tqs_out_str(o, " ");
      tqs_out_real(o, v[1]);
      tqs_out_str(o, " ");
      tqs_out_real(o, v[2]);
      tqs_out_str(o, "\n");
    }
  }
  if (!TQ_OUT_FLUSH(w, o)) return;
  // Raised after the flush, so with another m the header has already been written.
  if (m != 1 && m != 3) TQ_RAISE(w, TQ_DATA, "write_h: wrong imax_carte %d\n", m);
}

void write_h(tqw& w, FILE* f, const h_data& h) { write_h_noimp(w, f, h, 0); }

void read_h(tqw& w, FILE* f, h_data& h) {
  h = h_data();
  tqs_scanner sc;
  if (!tqs_scan_load(w, f, sc)) return;
  int np, m;
  if (!tqs_scan_int(sc, &np) || !tqs_scan_int(sc, &m)) {
    TQ_SCAN_FAIL(w, sc, "read_h: %s where the header (number of points, imax_carte) is expected\n");
    return;
  }
  if (m != 1 && m != 3) {
    h.np = 0;
    TQ_RAISE(w, TQ_DATA, "read_h: wrong imax_carte %d\n", m);
    return;
  }
  if (np < 0) {
    TQ_RAISE(w, TQ_DATA, "read_h: negative number of points %d\n", np);
    return;
  }
  // Computed as long long: 3 values for 1000000000 points exceed an int. The + 1 below allows for
  // the unused entry 0 of single sizes.
  const long long values = static_cast<long long>(m) * np;
  if (values + 1 > INT_MAX || !tqs_scan_can_hold(sc, values)) {
    TQ_RAISE(w, TQ_DATA, "read_h: the header announces %lld values, more than the file holds\n",
             values);
    return;
  }
  h.imax_carte = m;
  // Set before the values are read, so after a failure below np can exceed what carte holds.
  h.np = np;
  if (!TQ_ALLOC_ROOM(w, h.carte, h_layout_size(m, np), "x_h->carte")) return;
  if (m == 1) h.carte.push_back(0);  // sizes from 1
  for (long long k = 0; k < values; ++k) {
    double v;
    // For m = 3, value k = 7 belongs to point 7 / 3 + 1 = 3.
    const long long point = k / m + 1;
    if (!tqs_scan_real(sc, &v)) {
      TQ_SCAN_FAIL(w, sc, "read_h: %s where the size of point %lld is expected\n", point);
      return;
    }
    if (!std::isfinite(v)) {
      TQ_RAISE(w, TQ_DATA, "read_h: size of point %lld is not a finite number\n", point);
      return;
    }
    h.carte.push_back(v);
  }
}
