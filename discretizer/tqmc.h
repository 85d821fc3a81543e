// tqmc: the curve discretizer (module tqmc_m).
#pragma once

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

// Spaces every curve of bgc in the size map bgh (clamped and scaled here,
// in place) and fills new_c and new_h.
void discretize_curve(tqw& w, double diag, const mc_data& smo, const mc_data& bgc, h_data& bgh,
                      mc_data& new_c, h_data& new_h);
// Node rows of every curve from an isotropic map, periodic pairs included.
void mc_iso(tqw& w, const mc_data& bgc, const h_data& bgh, std::vector<spline_nodes>& auxil);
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
