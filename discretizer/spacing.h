// The spacing of the nodes along the curves, isotropic (discretize.cpp) and
// in a metric (aniso.cpp): their work records and the placement routine
// that both end with. Not part of tqmc's contract.
#pragma once

#include <vector>

#include "tqshare.h"

// The new node row of one curve: abscissae and sizes (isotropic, from 1) or
// metrics (three values per node, from 0).
struct spline_nodes {
  int nnodes = 0;                   // nodes, both ends included
  std::vector<double> nodes_s;      // abscissa of node k, 1..nnodes
  std::vector<double> nodes_carte;  // size of node k (1..nnodes) or metric at 3(k-1)
};

// One sized node of a curve in the isotropic work array.
struct iso_entry {
  double s;  // abscissa
  double h;  // size
  double L;  // metric length from the curve's first node
};

// A node of a curve that has a metric, with the basis of the interval to
// the next one and both metrics' diagonals in it.
struct wm_entry {
  double s;         // abscissa in the background (0 for the first entry)
  double P[4];      // basis of the interval to the next entry; zero in the last
  double Dprev[2];  // this metric's diagonal in the previous entry's basis
  double Dnext[2];  // this metric's diagonal in its own basis P
  double M[3];      // the metric (m11, m12, m22)
};

// One sample of the cumulative metric length of a curve.
struct wg_entry {
  double s;  // abscissa
  double L;  // metric length from the curve's first node
};

// The fraction of an interval [lo, hi] at which value lies; an interval of
// zero length (coincident nodes) gives 0.
inline double fraction(double value, double lo, double hi) {
  const double span = hi - lo;
  return span == 0 ? 0.0 : (value - lo) / span;
}

// The interval [lo, lo + 1] of the entries 1..cnt (cnt >= 2, keys not
// decreasing) that holds value: a value equal to a key lands in the
// interval that starts there, a value past the last key in the last one.
template <class Entries, class Key>
int bisect_interval(const Entries& entries, int cnt, double value, Key key) {
  int lo = 1, hi = cnt;
  while (hi != lo + 1) {
    const int mid = (lo + hi) / 2;
    if (value < key(entries[mid]))
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

// Places the nodes of one curve of metric length Ltot for the element kind
// w.kind: N rounded lengths (three at least on a closed curve), M edges
// (2N for the paired kinds), nodes at the multiples of Ltot / M, and for a
// quadratic kind a middle node halfway along each edge's abscissae. What
// differs between the two spacings is the law:
//   unknown_element(w)    raises the spacing's own text for a kind that is not one of the six;
//   log_edges(w, M)       logs the spacing's own line with the edge count;
//   allocate(w, out, n)   sizes the node row for n nodes (status 2);
//   size(out, k)          where the size or metric of node k is stored;
//   copy_size(from, to)   copies one size or metric;
//   first(s, size), last(s, size)  the end nodes;
//   place(w, L, s, size)  the node at metric length L;
//   middle(w, s, size)    the size at abscissa s.
template <class Law>
void place_nodes(tqw& w, Law& law, double Ltot, bool closed, spline_nodes& out) {
  int N = EntierProche(w, Ltot);
  if (w.status) return;
  if (closed && N <= 3) N = 3;  // a closed curve keeps three edges at least
  const tq_element* kind = w.kind;
  if (kind == nullptr) {
    law.unknown_element(w);
    return;
  }
  const int M = kind->paired ? 2 * N : N;
  const int nnodes = kind->middle_nodes ? 2 * M + 1 : M + 1;
  law.log_edges(w, M);
  const double delta = Ltot / M;
  if (!law.allocate(w, out, nnodes)) return;
  out.nnodes = nnodes;
  std::vector<double>& s = out.nodes_s;
  law.first(&s[1], law.size(out, 1));
  for (int k = 1; k <= M - 1; ++k) {
    law.place(w, k * delta, &s[k + 1], law.size(out, k + 1));
    if (w.status) return;
  }
  law.last(&s[M + 1], law.size(out, M + 1));
  if (!kind->middle_nodes) return;
  for (int i = M + 1; i >= 1; --i) {
    s[2 * i - 1] = s[i];
    law.copy_size(law.size(out, i), law.size(out, 2 * i - 1));
  }
  for (int i = 2; i <= 2 * M; i += 2) {
    const double mid = (s[i - 1] + s[i + 1]) * 0.5;
    law.middle(w, mid, law.size(out, i));
    if (w.status) return;
    s[i] = mid;
  }
}

// Node rows of every curve from an isotropic map, periodic pairs included.
void mc_iso(tqw& w, const mc_data& bgc, const h_data& bgh, std::vector<spline_nodes>& auxil);
// Spaces one curve (curve is named in messages) from work[1..cnt].
void discretize_iso(tqw& w, std::vector<iso_entry>& work, int cnt, spline_nodes& out, int closed,
                    int curve);
// Fraction of an interval's arc length at which the fraction t of its metric
// length is reached, clamped to [0, 1]; status 4 for an unknown law.
double calcul_sr(tqw& w, double h1, double h2, double t);
// The interval j (work[j] .. work[j+1]) that holds metric length L or
// abscissa s; status 4 for fewer than 2 entries.
int trouver_m(tqw& w, const std::vector<iso_entry>& work, int cnt, double L);
int trouver_s(tqw& w, const std::vector<iso_entry>& work, int cnt, double s);

// Node rows of every curve from a metric map.
void mc_aniso(tqw& w, const mc_data& smo, const mc_data& bgc, const h_data& bgh,
              std::vector<spline_nodes>& auxil);
// Appends to wg (count *nwg) the samples of the piece [sa, sb] of a straight
// segment d of length seglen, whose metric lengths are la at sa and lb at sb,
// halving it until each sample adds at most 0.5; j is the upper entry of the
// interval of wm that holds the piece. Status 4 past memory samples, 7 for
// a length that is not finite.
void calculer_l(tqw& w, double sa, double sb, double la, double lb, double seglen,
                const double d[2], const std::vector<wm_entry>& wm, int j,
                std::vector<wg_entry>& wg, int* nwg);
// The interval of wm[1..cnt] that holds s; status 4 for fewer than 2 entries.
int trouver_aniso_s(tqw& w, const std::vector<wm_entry>& wm, int cnt, double s);
