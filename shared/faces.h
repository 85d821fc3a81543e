// The faces of a curve mesh (faces.cpp): the regions that G's subdomain
// entries name. A face is traced by walking along the named curve in its
// direction and, at each end node, taking the curve that turns most to the
// left, until the walk closes; it is the region on the left of that walk.
// A clockwise walk is a hole of the innermost counter-clockwise loop of
// another connected set of curves around it.
//
// The loops' boxes are indexed by the library's grid and each long loop's
// sides by horizontal bands, so that locating a point tests only the loops
// whose boxes hold it and, in each, only the sides level with it.
#pragma once

#include <vector>

#include "box.h"
#include "box_grid.h"
#include "g_file.h"
#include "mc_file.h"

// The curves the faces are traced on, read where they lie (the view holds
// pointers into the record it was made from, which must outlive it): curve
// i (1..ncurves) runs through the nodes points[1] .. points[count], node k
// at coor[2(k-1)], coor[2(k-1)+1].
struct face_curve {
  const int* points = nullptr;  // entry 0 unused
  int count = 0;                // nodes of the curve
};

struct face_curves {
  const double* coor = nullptr;    // 2 np
  int np = 0;                      // nodes
  int ncurves = 0;                 // curves
  std::vector<face_curve> curves;  // ncurves + 1, entry 0 empty
};

inline const double* node_xy(const face_curves& c, int k) { return &c.coor[2 * (k - 1)]; }

// The curves of a curve mesh as they are.
face_curves mc_curves(const mc_data& c);
// The curves of G as polylines through their points (positions 2 to count
// - 1 of each), G's point numbers kept as node numbers: the faces of the
// data file before any curve is cut.
face_curves g_curves(const g_data& g);

// A run of numbers in a table, for a range-for.
struct int_run {
  const int* first = nullptr;
  const int* last = nullptr;
  const int* begin() const { return first; }
  const int* end() const { return last; }
  bool empty() const { return first == last; }
  int front() const { return *first; }
};

// A closed walk along curves: each curve whole, along (+) or against (-) it.
struct face_loop {
  int first_step = 0;          // its steps: domain_faces::steps[first_step] ..
  int nsteps = 0;              //   [first_step + nsteps - 1]; 0: the walk does not close
  double area = 0;             // signed: > 0 counter-clockwise
  int component = 0;           // the connected set of curves it belongs to
  tq_box box;                  // its bounding box (empty for a walk that does not close)
  int stop_curve = 0;          // a walk that does not close: the curve it stopped at the end of,
  int stop_node = 0;           // and that end node (the walk meets another one there)
  std::vector<int> dead_ends;  // nodes where the walk turns back (a curve end free there)
};

struct domain_face {
  int outer;               // loop index of the outer boundary
  std::vector<int> holes;  // loop indices of the holes, increasing
  int reference;           // of the first entry that names it
  int entry;               // that entry (1..ndomaines of G)
};

// What stops an entry from naming a face of its own.
enum face_problem_kind {
  FACE_NO_CURVE = 0,         // the entry names a curve the mesh lacks, or one without a segment
  FACE_OPEN_WALK = 1,        // the walk on the entry's left does not close
  FACE_CLOCKWISE_ALONE = 2,  // the walk closes clockwise with no loop around it
  FACE_NO_AREA = 3,          // the walk encloses no area and has no loop around it
  FACE_NAMED_AGAIN = 4,      // an earlier entry named the same face (its reference holds)
  FACE_PROBLEM_KINDS = 5
};

struct face_problem {
  face_problem_kind kind;
  int entry;      // the subdomain entry (1..ndomaines of G)
  int loop = -1;  // the loop of the entry's walk (-1 for FACE_NO_CURVE)
  int face = -1;  // FACE_NAMED_AGAIN: the face named before
};

// The index of the loops for the point queries (built by trace_faces).
struct face_index {
  box_grid grid;                // over the boxes of the closed loops
  std::vector<int> grid_loop;   // the loop of each box of the grid
  std::vector<int> ring_start;  // loop l's nodes in walking order: ring[ring_start[l]] ..
  std::vector<int> ring;        //   ring[ring_start[l + 1] - 1]; side s joins node s and s + 1
  struct bands {
    int count = 0;               // horizontal bands
    double y0 = 0, inverse = 0;  // lower edge of band 0, 1 / band height
    int first = 0;               // band b's sides: band_sides[band_start[first + b]] ..
  };
  std::vector<int> bands_of;       // per loop: its entry in loop_bands (-1: no bands)
  std::vector<bands> loop_bands;   // per loop with bands
  std::vector<int> band_start;     // per band of every loop, then one past the last
  std::vector<int> band_sides;     // ring positions of the sides crossing each band
  std::vector<int> face_of_outer;  // per loop: the face it bounds outside (-1: none)
  std::vector<int> face_of_hole;   // per loop: the face it is a hole of (-1: none)
  std::vector<int> around;         // per loop: the innermost counter-clockwise loop of another
                                   // component around it (-1: none), where the faces needed it
                                   // (-2: not looked for)
};

struct domain_faces {
  std::vector<face_loop> loops;
  std::vector<int> steps;              // of every closed loop, loop after loop: +i along curve
                                       // i, -i against it
  std::vector<domain_face> faces;      // in the order of the entries that name them
  std::vector<face_problem> problems;  // in the order of the entries
  face_index index;
};

// The steps of loop l of d, in walking order.
inline int_run loop_steps(const domain_faces& d, const face_loop& l) {
  const int* first = d.steps.data() + l.first_step;
  return {first, first + l.nsteps};
}

// Traces every loop of the curves of c and the faces that g's subdomain
// entries name (g without entries: loops only).
void trace_faces(const g_data& g, const face_curves& c, domain_faces& d);
// Whether point p lies inside loop l (even-odd rule over its nodes).
bool inside_loop(const face_curves& c, const domain_faces& d, int l, const double p[2]);
// The first face (in the order of d.faces) holding p inside its outer loop
// and outside its holes; -1 when none does.
int face_holding(const face_curves& c, const domain_faces& d, const double p[2]);

// What is surely a mistake in the subdomain entries, or in an imposed point
// that the 2-D mesh will not hold.
enum subdomain_problem_kind {
  SUBDOMAIN_FLIP_FLAG = 0,        // the entry's walk closes clockwise with nothing around it
  SUBDOMAIN_OPEN_WALK = 1,        // the entry's walk does not close or meets free curve ends
  SUBDOMAIN_OTHER_REFERENCE = 2,  // the entry names an earlier entry's face with another
                                  // reference (the earlier one holds)
  SUBDOMAIN_INSIDE_UNNAMED = 3,   // the entry's face lies inside an unnamed face that holds
                                  // nothing else, in a part no entry names
  POINT_OUTSIDE_FACES = 4,        // an imposed point outside every named face
  POINT_ON_CURVE = 5,             // an imposed point on a curve without being a node of it
  SUBDOMAIN_PROBLEM_KINDS = 6
};

struct subdomain_problem {
  subdomain_problem_kind kind;
  int entry = 0;            // the subdomain entry (1..ndomaines of G); 0 for a point
  int other_entry = 0;      // SUBDOMAIN_OTHER_REFERENCE: the earlier entry naming the face
  std::vector<int> points;  // OPEN_WALK: the free curve ends (nodes of the mesh);
                            // POINT_*: the imposed point (a number of G)
  std::vector<int> curves;  // FLIP_FLAG, INSIDE_UNNAMED: the entry's curve, then for
                            // INSIDE_UNNAMED a curve of the unnamed face around;
                            // OPEN_WALK: the curve at each free end; POINT_ON_CURVE: that curve
};

// The problems of g's subdomain entries (in the order of the entries) and
// of its imposed points (in the order of G's list) over the faces d that
// trace_faces found on the curves c. The imposed points are checked only
// when some entry names a face; a point lies on a curve when it is within
// 1e-9 of the curves' extent of one of its sides, and is a node of it when
// a node has its very coordinates.
void check_subdomains(const g_data& g, const face_curves& c, const domain_faces& d,
                      std::vector<subdomain_problem>& problems);
