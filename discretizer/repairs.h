// The repair passes' own pieces, shared by welldef.cpp, closeness.cpp and
// middle_points.cpp (and by the tests that check the indexed scans against
// plain ones). Not part of tqmc's contract.
#pragma once

#include "tqshare.h"

// Whether the units starting at positions j of curve c1 and k of curve c2
// cut each other: their chords, and with step >= 2 any pair of sub-edges.
bool units_cut(const tqw& w, const mc_data& c, int c1, int j, int c2, int k, int step);
// For a cutting pair: stacks the longer unit (at equal lengths the second),
// or reports it when it is no longer than hlim.
void stack_longer_unit(tqw& w, const mc_data& c, int c1, int j, int c2, int k, int step,
                       double hlim);
// Stacks the longer unit of every cutting pair of units, in the order of
// curves and positions (the first unit before the second), through a grid
// of unit boxes (the scan welldef uses).
void stack_cutting_units(tqw& w, const mc_data& c, int step, double hlim);
// Room for n2 nodes in c.coor and for their sizes in h.carte (one per node),
// the first ones kept; status 2. Then the added nodes, once placed, are
// counted as interior nodes of the curves.
bool grow_node_arrays(tqw& w, mc_data& c, h_data& h, long long n2);
void count_added_nodes(mc_data& c, h_data& h, int added);
// The distance under which a node is too close to an edge: this fraction of
// the larger side of the bounding box. It is this decimal double, a hair
// above 1.25 * 2^-22, not the power of two itself.
constexpr double kClosenessFraction = 2.980232327587376e-7;
double closeness_tolerance(const mc_data& c);
// Whether an edge at node N cuts another edge, as the nodes stand.
struct crossing_test {
  bool (*at)(void* context, int N);
  void* context;
};
// Tries the two moves of node N (saved at X) off the line of edge A-B,
// left then right; crossing tells whether an edge at N then cuts another.
// Returns whether N moved; N is back at X when not.
bool move_off_edge(const tqw& w, mc_data& c, int N, const double X[2], int A, int B,
                   crossing_test crossing);
