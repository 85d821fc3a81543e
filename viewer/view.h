// The work of a tqview run: the layers it reads, the quality measures and
// the drawings (page and picture). Not part of tqview's contract
// (include/tqview.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "faces.h"
#include "run_files.h"
#include "tqshare.h"

// The files of a run; a file that does not exist is an absent layer.
using view_layers = run_files;
// Reads the layers of the part and iteration of w.env (G, HG, SMO, MC with
// its kind, HC, and H, the size map asked above iteration 0); status 4 when none exists or when a
// pair comes from two runs, the readers' statuses for a file that exists but is wrong.
void read_layers(tqw& w, view_layers& v);

// ---------------------------------------------------------------------------
// Quality (quality.cpp)
// ---------------------------------------------------------------------------

// The kinds of problem, in the order of the report.
enum problem_kind {
  PROBLEM_CROSSING = 0,  // segments that cross or overlap
  PROBLEM_ZERO = 1,      // a segment of zero length
  PROBLEM_CLOSE = 2,     // a node closer than a tenth of its size to a segment
  PROBLEM_EMPTY = 3,     // a curve without element edge, or a closed one with fewer than 3
  PROBLEM_ENTRY = 4,     // a subdomain entry that is surely a mistake
  PROBLEM_IMPOSED = 5,   // an imposed point that the 2-D mesh will not hold
  PROBLEM_KINDS = 6
};
// The name of a kind of problem, as the report prints it.
const char* problem_name(int kind);

// A curve, a point of G, or node k of c (MC or SMO) as the summary and the
// page show it: its number, then the data file's name and line when the
// names file gives them ("3 (AB, line 12)"). A node has a name when it is a
// fixed node, through its point of G.
std::string curve_label(const view_layers& v, int curve);
std::string point_label(const view_layers& v, int point);
std::string node_label(const view_layers& v, const mc_data& c, int k);
// The point of G of fixed node k of c (MC or SMO, whether or not MC holds
// the imposed nodes); 0 for another node or when c's fixed nodes are not G's.
int fixed_point(const view_layers& v, const mc_data& c, int k);

struct view_problem {
  int kind;     // a problem_kind
  double x, y;  // where it is
  std::string text;
};

struct view_edge {
  int curve;     // curve number
  int position;  // position on the curve of the element edge's first node
  double ratio;  // length in the size map (1 is ideal)
};

// How the sizes of HC at the fixed nodes compare with the size map asked
// (HG at iteration 0, H above).
enum asked_state {
  ASKED_NONE = 0,       // nothing to compare: no HC, or no map asked (or no G beside HG)
  ASKED_COMPARED = 1,   // compared node by node
  ASKED_SET_ASIDE = 2,  // tqmc set HG aside: fixed points of G without a size
  ASKED_UNMATCHED = 3   // the curve mesh's fixed nodes are not those of the run
};
// A fixed node whose size is not the one asked.
struct asked_node {
  int node;           // node number of MC
  int point;          // its point of G (iteration 0), else 0
  double asked;       // the size asked, times the kind's factor (the smallest, for a metric)
  double given;       // its size in HC (the smallest, for a metric)
  double ratio;       // given over asked (for a metric, in the direction farthest from 1)
  std::string label;  // the node as the summary and the page show it (node_label)
};
// Sizes off by more than this fraction are not as asked.
constexpr double kAskedTolerance = 0.01;
struct view_sizes {
  int state = ASKED_NONE;
  std::string map;                          // the name of the map asked
  double factor = 1;                        // the kind's edge_size_factor applied to it
  int compared = 0;                         // fixed nodes with a size in both
  std::vector<asked_node> off;              // those off by more than kAskedTolerance, by node
  int largest = -1;                         // the entry of off farthest from 1 (-1: none)
  std::vector<int> lacking;                 // ASKED_SET_ASIDE: the points of G without a size,
  std::vector<std::string> lacking_labels;  // and as they are shown (point_label)
  int imposed = 0, ends = 0;                // ASKED_UNMATCHED: the run's fixed points
};

struct view_quality {
  int curves = 0, nodes = 0, edges = 0, segments = 0;
  const tq_element* kind = nullptr;   // the curve mesh's element kind; nullptr: no curve mesh
  int step = 1;                       // segments of one element edge
  bool sized = false;                 // HC was there: the edges have ratios
  std::vector<unsigned char> bin;     // per element edge, curve after curve: its colour bin
                                      // (ratio_bin)
  const double* node_size = nullptr;  // per node 1..np (the smallest size of a metric), in HC or
                                      // in smallest; nullptr: no sizes
  std::vector<double> smallest;       // per node 1..np, the smallest size of HC's metric
  std::vector<double> curve_worst;  // per curve 1..nsplines, the ratio farthest from 1 (NaN: none)
  double min = 0, median = 0, max = 0;  // of the ratios
  std::vector<int> histogram;           // counts of log2(ratio) in kHistogramBins bins
  std::vector<view_edge> worst;         // the edges farthest from 1, worst first
  int problem_count[PROBLEM_KINDS] = {};
  std::vector<view_problem> problems;  // at most kProblemsKept of each kind
  view_sizes sizes;                    // HC against the size map asked
  const mc_data* face_mesh = nullptr;  // the mesh the faces were traced on (MC, else SMO)
  domain_faces faces;                  // the faces G's subdomain entries name
  std::vector<subdomain_problem> entry_problems;  // what is surely wrong in them
  double box[4] = {0, 0, 0, 0};  // of every layer that is there (layers_box), for the drawings
};
constexpr int kWorstEdges = 20;

// The n first of a sequence by before, in that order, as a partial sort of
// the whole sequence puts them (equal ones too), from one element at a time
// without keeping the sequence: its first n make a heap, and each later one
// that comes before the heap's top takes the top's place, as that sort does.
template <class T, int n, class Before>
struct first_of {
  T heap[n + 1];  // the last place takes each newcomer
  int count = 0;
  bool made = false;  // heap[0 .. n) is a heap
  Before before;

  void add(const T& x) {
    if (count < n) {
      heap[count++] = x;
      return;
    }
    if (!made) {
      std::make_heap(heap, heap + n, before);
      made = true;
    }
    if (!before(x, heap[0])) return;
    heap[n] = x;
    std::pop_heap(heap, heap + n + 1, before);  // x in the heap, its old top out
  }
  // The first ones in order, heap[0 .. count); add no more after it.
  void finish() {
    if (!made) std::make_heap(heap, heap + count, before);
    std::sort_heap(heap, heap + count, before);
  }
};
constexpr int kProblemsKept = 500;

// Measures the edges of v.mc against v.hc (metric_interpol law, or the
// metric), compares v.hc with the size map asked at the fixed nodes, traces
// the faces (on MC, else SMO) and finds the problems; takes the layers' box.
void measure_quality(tqw& w, const view_layers& v, view_quality& q);
// Prints the summary: counts, ratio statistics, the sizes not as asked,
// each kind of problem with its count and first locations.
void print_quality(tqw& w, const view_quality& q);

// ---------------------------------------------------------------------------
// Page and picture (page.cpp, picture.cpp)
// ---------------------------------------------------------------------------

// std::llround(v) (halves away from zero), without a call into the library
// where v has a fraction to drop.
inline long long round_half_away(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return std::llround(v);  // 2^52 and beyond, NaN
  const long long t = static_cast<long long>(v);
  const double rest = v - static_cast<double>(t);  // exact
  return rest >= 0.5 ? t + 1 : rest <= -0.5 ? t - 1 : t;
}

// Colour bin of a ratio for the drawings: 0 .. kRatioBins-1 by log2(ratio),
// kRatioBins for an edge without ratio.
constexpr int kRatioBins = 11;
int ratio_bin(double ratio);
// The same for a finite positive ratio by its log2.
int ratio_bin_of_log2(double log2_ratio);
// The upper limit (exclusive) of bin b, as a ratio.
double bin_edge(int b);
// The colour of a ratio bin, "#rrggbb" (the last for no ratio).
const char* ratio_colour(int bin);
// The colour of a reference (a face's, a curve's), "#rrggbb": the
// references take kReferenceColours colours in turn.
constexpr int kReferenceColours = 12;
const char* reference_colour(int reference);

// The bounding box (x0, y0, x1, y1) of every layer that is there.
void layers_box(const view_layers& v, double box[4]);
// Writes the self-contained page.
void write_page(tqw& w, FILE* f, const view_layers& v, const view_quality& q);
// Writes the static SVG picture (thinned above kSvgFullEdges segments).
constexpr int kSvgFullEdges = 200000;
void write_picture(tqw& w, FILE* f, const view_layers& v, const view_quality& q);
// Base64 of bytes (the page's binary arrays): written from out on (4 characters
// for every 3 bytes or fewer), returning the end; or as a string.
char* base64_to(char* out, const void* data, size_t bytes);
std::string base64(const void* data, size_t bytes);
