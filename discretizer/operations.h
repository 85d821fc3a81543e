// The named operations of a tqmc run, in the order the driver calls them:
// the background size map, the discretization of the curves and the repair
// passes. Not part of tqmc's contract (include/tqmc.h).
#pragma once

#include <vector>

#include "tqshare.h"

// Entries of the edge stack of a run (init_edge_stack); they also bound the
// edges of one curve.
constexpr int kEdgeStackCapacity = 50000;

// ---------------------------------------------------------------------------
// Background size map (bg_size_map.cpp)
// ---------------------------------------------------------------------------

// hmin / hmax settings when positive, else 0.002 diag and 0.2 diag.
void effective_sizes(const tqw& w, double diag, double* hmin, double* hmax);
// Repairs zero sizes of HG at the imposed points of g; count receives the
// number of end and fixed points of g without a size (zero, or beyond HG),
// missing (when given) their numbers.
void verif_h(const tqw& w, double diag, const g_data& g, h_data& hg, int* count,
             std::vector<int>* missing = nullptr);
// Background over the fixed points of g: coordinates and curves from smo,
// sizes from hg. Status 2 or 4.
void create_bg_from_g(tqw& w, const g_data& g, const mc_data& smo, const h_data& hg, mc_data& bgc,
                      h_data& bgh);
// One radius of curvature per node of smo (1e38 where none is seen);
// status 4 when smo lacks tangent vectors.
void compute_radii(tqw& w, const mc_data& smo, h_data& hsmooth);
// Turns the radii into sizes clamped between the effective bounds.
void radii_to_hgeo(const tqw& w, double diag, h_data& hsmooth);

// ---------------------------------------------------------------------------
// Curve discretization (discretize.cpp)
// ---------------------------------------------------------------------------

// Spaces every curve of bgc in the size map bgh (clamped and scaled here,
// in place) for the element kind w.kind and fills new_c and new_h. asked
// names the file whose sizes the user asked for (HG or H): sizes of it that
// the bounds move are then said in a warning; nullptr for sizes made here.
void discretize_curve(tqw& w, double diag, const mc_data& smo, const mc_data& bgc, h_data& bgh,
                      mc_data& new_c, h_data& new_h, const char* asked = nullptr);
// The third value of periodic that the end nodes of curves a and b of c
// call for: 1 when the start of a pairs with the start of b (a translation
// maps start onto start and end onto end, or the two curves start or end at
// one point), 0 when it pairs with the end of b; -1 when the ends tell
// neither (a closed curve, no translation or both).
int periodic_direction(const mc_data& c, int a, int b);
// Warns when the pairing of the setting periodic runs against what the
// curves' ends call for (periodic_direction), naming the curves and the
// third value that matches.
void warn_periodic_direction(const tqw& w, const mc_data& c, const run_names& names);

// ---------------------------------------------------------------------------
// Repair passes (welldef.cpp, closeness.cpp, middle_points.cpp)
// ---------------------------------------------------------------------------

// Subdivides the longer unit of every pair of crossing units, for at most
// welldef passes; new nodes go on the curves of smo. Status 2 or 4.
void welldef(tqw& w, const mc_data& smo, const h_data& bgh, mc_data& new_c, h_data& new_h);
// Pushes (curve, position, P, Q) on the edge stack unless the edge P-Q is
// there already; status 2 when the stack is full.
void EmpilerArete4(tqw& w, int curve, int position, int P, int Q);
// Renumbers the interior nodes curve after curve; status 2 or 4.
void welldef_renum(tqw& w, mc_data& new_c, h_data& new_h);
// Moves every node that lies closer than a tiny distance to a foreign edge
// off that edge's line; never fails.
void welldefhausdorff(const tqw& w, mc_data& new_c);
// Splits the q1.1 units whose middle node strays from the chord's middle,
// up to ten passes; status 2.
void check_middle_points(tqw& w, const mc_data& smo, mc_data& new_c, h_data& new_h);
