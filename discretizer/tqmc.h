// tqmc: the curve discretizer (module tqmc_m).
#pragma once

#include <functional>
#include <vector>

#include "tqshare.h"

// Runs tqmc with its log on log: 0 after a successful run, 1 after the report.
int tqmc_run(tqw& w, FILE* log);
// The program entry: tqmc_run with the log on standard output.
int tqmc_main(tqw& w);
// The driver: reads G, SMO and a size map and writes MC and HC.
void tqmc_s(tqw& w);

// ---------------------------------------------------------------------------
// Background size map (bg_size_map.cpp)
// ---------------------------------------------------------------------------

// hmin / hmax settings when positive, else 0.002 diag and 0.2 diag.
void effective_sizes(const tqw& w, double diag, double* hmin, double* hmax);
// Repairs zero sizes of HG at the imposed points of g; count receives the
// number of end and fixed points of g without a size (zero, or beyond HG).
void verif_h(tqw& w, double diag, const g_data& g, h_data& hg, int* count);
// Background over the fixed points of g: coordinates and curves from smo,
// sizes from hg. Status 2 or 4.
void create_bg_from_g(tqw& w, const g_data& g, const mc_data& smo, const h_data& hg, mc_data& bgc,
                      h_data& bgh);
// One radius of curvature per node of smo (1e38 where none is seen);
// status 4 when smo lacks tangent vectors.
void compute_radii(tqw& w, const mc_data& smo, h_data& hsmooth);
// Turns the radii into sizes clamped between the effective bounds.
void radii_to_hgeo(tqw& w, double diag, h_data& hsmooth);

// ---------------------------------------------------------------------------
// Curve discretization (discretize.cpp)
// ---------------------------------------------------------------------------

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

// Edges M and nodes of a curve of N rounded metric lengths for an element
// kind; false for a kind that is not one of the six.
bool element_rule(const char* element, int N, int* M, int* nnodes);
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

// Spaces every curve of bgc in the size map bgh (clamped and scaled here,
// in place) and fills new_c and new_h.
void discretize_curve(tqw& w, double diag, const mc_data& smo, const mc_data& bgc, h_data& bgh,
                      mc_data& new_c, h_data& new_h);
// Node rows of every curve from an isotropic map, periodic pairs included.
void mc_iso(tqw& w, const mc_data& bgc, const h_data& bgh, std::vector<spline_nodes>& auxil);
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

// Node rows of every curve from a metric map.
void mc_aniso(tqw& w, const mc_data& smo, const mc_data& bgc, const h_data& bgh,
              std::vector<spline_nodes>& auxil);
// Spaces one curve (curve is named in messages) from work[1..cnt].
void discretize_iso(tqw& w, std::vector<iso_entry>& work, int cnt, const char* element,
                    spline_nodes& out, int closed, int curve);
// Fraction of an interval's arc length at which the fraction t of its metric
// length is reached, clamped to [0, 1]; status 4 for an unknown law.
double calcul_sr(tqw& w, double h1, double h2, double t);
// The interval j (work[j] .. work[j+1]) that holds metric length L or
// abscissa s; status 4 for fewer than 2 entries.
int trouver_m(tqw& w, const std::vector<iso_entry>& work, int cnt, double L);
int trouver_s(tqw& w, const std::vector<iso_entry>& work, int cnt, double s);

// Appends to wg (count *nwg) the samples of the piece [sa, sb] of a straight
// segment d of length seglen, whose metric lengths are la at sa and lb at sb,
// halving it until each sample adds at most 0.5; j is the upper entry of the
// interval of wm that holds the piece. Status 4 past memory samples, 7 for
// a length that is not finite.
void calculer_l(tqw& w, double sa, double sb, double la, double lb, double seglen, const double d[2],
                const std::vector<wm_entry>& wm, int j, std::vector<wg_entry>& wg, int* nwg);
// The interval of wm[1..cnt] that holds s; status 4 for fewer than 2 entries.
int trouver_aniso_s(tqw& w, const std::vector<wm_entry>& wm, int cnt, double s);

// ---------------------------------------------------------------------------
// Repair passes (welldef.cpp, closeness.cpp, middle_points.cpp)
// ---------------------------------------------------------------------------

// Whether the units starting at positions j of curve c1 and k of curve c2
// cut each other: their chords, and with step >= 2 any pair of sub-edges.
bool units_cut(tqw& w, const mc_data& c, int c1, int j, int c2, int k, int step);
// For a cutting pair: stacks the longer unit (at equal lengths the second),
// or reports it when it is no longer than hlim.
void stack_longer_unit(tqw& w, const mc_data& c, int c1, int j, int c2, int k, int step,
                       double hlim);
// A scan that calls stack_longer_unit for every cutting pair of units, in
// the order of curves and positions (the first unit before the second).
using crossing_scan = void (*)(tqw& w, const mc_data& c, int step, double hlim);
// The scan through a grid of unit boxes.
void stack_cutting_units(tqw& w, const mc_data& c, int step, double hlim);
// Subdivides the longer unit of every pair of crossing units, for at most
// welldef passes; new nodes go on the curves of smo. Status 2 or 4.
void welldef(tqw& w, const mc_data& smo, const h_data& bgh, mc_data& new_c, h_data& new_h,
             crossing_scan scan = stack_cutting_units);
// Pushes (curve, position, P, Q) on the edge stack unless the edge P-Q is
// there already; status 2 when the stack is full.
void EmpilerArete4(tqw& w, int curve, int position, int P, int Q);
// Room for n2 nodes in c.coor and for their sizes in h.carte (one per node),
// the first ones kept; status 2. Then the added nodes, once placed, are
// counted as interior nodes of the curves.
bool grow_node_arrays(tqw& w, mc_data& c, h_data& h, long long n2);
void count_added_nodes(mc_data& c, h_data& h, int added);
// Renumbers the interior nodes curve after curve; status 2 or 4.
void welldef_renum(tqw& w, mc_data& new_c, h_data& new_h);
// Moves every node that lies closer than a tiny distance to a foreign edge
// off that edge's line; never fails.
void welldefhausdorff(tqw& w, mc_data& new_c);
// The distance under which a node is too close to an edge.
double closeness_tolerance(const mc_data& c);
// Tries the two moves of node N (saved at X) off the line of edge A-B,
// left then right; crossing(N) tells whether an edge at N then cuts
// another. Returns whether N moved; N is back at X when not.
bool move_off_edge(tqw& w, mc_data& c, int N, const double X[2], int A, int B,
                   const std::function<bool(int)>& crossing);
// Splits the q1.1 units whose middle node strays from the chord's middle,
// up to ten passes; status 2.
void check_middle_points(tqw& w, const mc_data& smo, mc_data& new_c, h_data& new_h);
