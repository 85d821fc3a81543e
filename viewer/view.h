// The work of a tqview run: the layers it reads, the quality measures and
// the drawings (page and picture). Not part of tqview's contract
// (include/tqview.h).
#pragma once

#include <string>
#include <vector>

#include "run_files.h"
#include "tqshare.h"

// The files of a run; a file that does not exist is an absent layer.
using view_layers = run_files;
// Reads the layers of the part and iteration of w.env (G, HG, SMO, MC with
// its kind, HC); status 4 when none exists or when a pair comes from two
// runs, the readers' statuses for a file that exists but is wrong.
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
  PROBLEM_KINDS = 4
};
// The name of a kind of problem, as the report prints it.
const char* problem_name(int kind);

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

struct view_quality {
  int curves = 0, nodes = 0, edges = 0, segments = 0;
  const tq_element* kind = nullptr;  // the curve mesh's element kind; nullptr: no curve mesh
  int step = 1;                      // segments of one element edge
  bool sized = false;                // HC was there: the edges have ratios
  std::vector<double> ratio;         // per element edge, curve after curve; NaN without size
  std::vector<double> node_size;     // per node 1..np (the smallest size of a metric); 0: none
  std::vector<double> curve_worst;   // per curve 1..nsplines, the ratio farthest from 1 (NaN: none)
  double min = 0, median = 0, max = 0;  // of the ratios
  std::vector<int> histogram;           // counts of log2(ratio) in kHistogramBins bins
  std::vector<view_edge> worst;         // the edges farthest from 1, worst first
  int problem_count[PROBLEM_KINDS] = {};
  std::vector<view_problem> problems;  // at most kProblemsKept of each kind
};
constexpr int kWorstEdges = 20;
constexpr int kProblemsKept = 500;

// Measures the edges of v.mc against v.hc (metric_interpol law, or the
// metric) and finds the problems.
void measure_quality(tqw& w, const view_layers& v, view_quality& q);
// Prints the summary: counts, ratio statistics, each kind of problem with
// its count and first locations.
void print_quality(tqw& w, const view_quality& q);

// ---------------------------------------------------------------------------
// Page and picture (page.cpp, picture.cpp)
// ---------------------------------------------------------------------------

// Colour bin of a ratio for the drawings: 0 .. kRatioBins-1 by log2(ratio),
// kRatioBins for an edge without ratio.
constexpr int kRatioBins = 11;
int ratio_bin(double ratio);
// The upper limit (exclusive) of bin b, as a ratio.
double bin_edge(int b);
// The colour of a ratio bin, "#rrggbb" (the last for no ratio).
const char* ratio_colour(int bin);

// The bounding box (x0, y0, x1, y1) of every layer that is there.
void layers_box(const view_layers& v, double box[4]);
// Writes the self-contained page.
void write_page(tqw& w, FILE* f, const view_layers& v, const view_quality& q);
// Writes the static SVG picture (thinned above kSvgFullEdges segments).
constexpr int kSvgFullEdges = 200000;
void write_picture(tqw& w, FILE* f, const view_layers& v, const view_quality& q);
// Base64 of bytes (the page's binary arrays).
std::string base64(const void* data, size_t bytes);
