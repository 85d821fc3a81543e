// Element kinds of the curve meshes (element_kinds.cpp): every decision
// that depends on the kind reads a field of its row.
#pragma once

struct tqw;

struct tq_element {
  const char* name;         // "p1", "p2", "q1.0", "q1.1", "q2.0", "q2.1"
  int nodes_edge;           // nodes of one element edge: 2 linear, 3 quadratic
  int nodes_face;           // nodes of one face: 3 or 6 for triangles, 4 or 8 for quadrilaterals
  int step;                 // node-to-node segments of one element edge
  bool middle_nodes;        // quadratic: a middle node between the ends of each edge
  bool quadrilateral;       // the edge counts are rounded for quadrilaterals
  bool paired;              // one element edge spans two edges: an even edge count, sizes doubled
  bool middle_point_check;  // with an isotropic map, units whose middle node strays are split
  int gmsh_line;  // Gmsh element type of one line of nodes_edge nodes (1: 2-node, 8: 3-node)
  int vtk_cell;   // VTK cell type of that line (3: VTK_LINE, 21: VTK_QUADRATIC_EDGE)
};
// The size of one element edge over the size asked along it: 2 for a paired
// kind (one element edge spans two edges), else 1 (also for no kind). A
// metric scales by 1 / factor^2.
double edge_size_factor(const tq_element* kind);
// The row of a kind, or nullptr for a name that is not one of the six.
const tq_element* tqs_find_element(const char* name);
// The row of kind; status 4 "unknown element" (nullptr) for another name.
const tq_element* tqs_element_row(tqw& w, const char* kind);
// The kind of a curve mesh until it is read or made: "p1".
const tq_element* tqs_first_element();
// The names of the six kinds in the table's order, for the messages:
// "p1, p2, q1.0, q1.1, q2.0, q2.1".
const char* tqs_element_names();

// Fills nodes per edge, nodes per face and a third count (0) of an element
// kind; status 4 "unknown element" (zeros) for another name.
void set_element_numbers(tqw& w, const char* kind, int numbers[3]);
int nodes_edge(tqw& w, const char* kind);  // 0 with status 4 when unknown
int nodes_face(tqw& w, const char* kind);  // 0 with status 4 when unknown
// Node-to-node segments of one element edge; 0 with status 4 when unknown.
int edge_step(tqw& w, const char* kind);
