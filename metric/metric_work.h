// The work of tqmetric: the 2-D mesh with its fields (msh_reader.cpp), the
// Hessian recovery and the location of the curve mesh's nodes in the mesh
// (recovery.cpp), and the metrics and sizes made from the Hessians
// (sizes.cpp).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tqshare.h"

// One scalar view of the mesh: a value at every node (by node index).
struct msh_field {
  std::string name;
  std::vector<double> values;  // one per node of the mesh, in node order
  std::vector<char> given;     // 1 where the view gives the node a value
};

// A 2-D mesh: its nodes, its triangles and quadrilaterals (linear or
// quadratic) and its scalar fields. Nodes are numbered 0..nodes-1 in the
// order of the file; the file's tags are kept for the messages.
struct msh_mesh {
  std::vector<double> xy;            // 2 per node
  std::vector<long long> tags;       // the file's tag of each node
  std::vector<int> element_start;    // element e holds element_nodes[start[e] .. start[e + 1])
  std::vector<int> element_nodes;    // the corners first, in order, then the other nodes
  std::vector<int> element_corners;  // 3 or 4 per element
  std::vector<msh_field> fields;     // in the order of the file
  int nodes() const { return static_cast<int>(tags.size()); }
  int elements() const { return static_cast<int>(element_corners.size()); }
};

// Reads a Gmsh MSH 4.1 file, ASCII or binary: its nodes, the triangles and
// quadrilaterals among its elements and every scalar $NodeData view by its
// name (a later view of the same name replaces an earlier one); status 4
// for what it cannot read, with the section and what was met.
void read_msh(tqw& w, FILE* f, msh_mesh& mesh);

// A symmetric 2 x 2 matrix (a11, a12, a22).
struct sym2 {
  double a11 = 0, a12 = 0, a22 = 0;
};

// The Hessian of values at every node of the mesh that an element holds,
// from a least-squares quadratic fit over the node's patch: the elements
// around it, widened ring by ring until the fit has enough nodes well
// spread. Exact for a quadratic field. Status 7 when a patch stays too
// small (a mesh of very few elements).
void recover_hessians(tqw& w, const msh_mesh& mesh, const std::vector<double>& values,
                      std::vector<sym2>& hessian);

// Where a point lies in the mesh: a node of it, or the corners of the
// triangle that holds it (a quadrilateral is two) with their weights.
struct mesh_place {
  int corners[3] = {-1, -1, -1};
  double weights[3] = {0, 0, 0};
};
// The places of the n points xy (2 each) in the mesh; a point that no
// element holds (to a small tolerance) is status 4, naming the point by
// its number from 1 and the mesh by name.
void locate_points(tqw& w, const msh_mesh& mesh, const double* xy, int n, const char* name,
                   std::vector<mesh_place>& places, int* matched);

// The interpolation error constant of linear triangles: the error of the
// interpolant of f on an edge of length 1 in the metric c |H(f)| / e is e.
constexpr double kLinearErrorConstant = 2.0 / 9.0;

// The absolute value of a symmetric matrix: its eigenvalues made positive.
sym2 sym_abs(const sym2& a);
// The eigenvalues of a (the larger first) and the unit eigenvector of the larger.
void sym_eigen(const sym2& a, double lambda[2], double v[2]);
// The matrix with eigenvalues lambda along v and its perpendicular.
sym2 sym_from_eigen(const double lambda[2], const double v[2]);

// The bounds of the sizes of a metric, in the unit of H.
struct size_bounds {
  double hmin = 0, hmax = 0;  // the smallest and the largest size
  double amax = 100;          // the largest ratio of the two sizes
};
// The metric with its sizes within the bounds: each size clamped to
// [hmin, hmax], then the larger one lowered to amax times the smaller.
sym2 bound_metric(const sym2& m, const size_bounds& b);
// The Lp-optimal shape of the metric of a Hessian of linear interpolation
// in 2-D, det(|H|)^(-1/(2p+2)) |H|, with |H| first bounded in anisotropy
// to amax and its eigenvalues kept above floor.
sym2 lp_shape(const sym2& h, double p, double amax, double floor);

// The number of nodes tqmc makes on the boundary of c in the metric field
// m (one metric per node of c, 1..np at m[k - 1], in the unit of H): each
// curve's metric length under the size law (metric_interpol) rounded to
// whole edges as the element kind asks.
long long boundary_nodes(const mc_data& c, const std::vector<sym2>& m, int law);

// Segments (node to node) of one size of H for an element kind: tqmc reads
// the sizes of H as the lengths of element edges, and a quadratic edge
// spans two segments; the paired kinds double the sizes themselves.
int segments_per_size(const tq_element& kind);
