// The work records of tqg (module tqg_m): the data record and the name
// lookups, the point categories, arcs and circles, the data-file reader and
// the making of G and HG from the record. Private to the preprocessor and
// its tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tqshare.h"

// ---------------------------------------------------------------------------
// Data record (data_record.cpp)
// ---------------------------------------------------------------------------
// The role of a point in the geometry; requests change it by the table
// cat_table of the data record.
enum point_category {
  CAT_NONE = 0,      // not used by any segment yet
  CAT_ISOLATED = 1,  // imposed point
  CAT_END = 2,       // end of a curve
  CAT_INTERIOR = 3,  // inside a curve
  CAT_CONTROL = 4,   // outer control point of a spline
  CAT_COUNT = 5
};

// A point of the data file; its name and line, its coordinates and its
// size are in the record's arrays ids, coor and sizes.
struct data_point {
  int category = CAT_NONE;  // a point_category
  int ref = 0;              // physical reference; 0 = none
  int role_spline = 0;  // the segment whose list gave the present category; 0: the imposed points
  int role_line = 0;    // the line of that segment, or of the imposed name
};

struct data_spline {
  std::string id;           // name of the segment, whole
  std::vector<int> points;  // point numbers 1..npoints (entry 0 empty); 0 = no point (NULL)
  int npoints = 0;          // entries of points
  int ref = 0;              // physical reference of the segment
  int line = 0;             // of the data file where it is named
};

struct data_domain {
  int spline;       // segment number
  int orientation;  // 1: along the segment; other: against it
  int ref;          // reference of the subdomain
  int line = 0;     // of the data file where the entry names its segment
};

// What the entries of the size map are: a size, or an angle and two sizes
// (a metric).
enum size_map_kind { SIZE_MAP_ISOTROPIC, SIZE_MAP_ANISOTROPIC };

struct data_rec {
  std::vector<data_point> points;  // 0..np, entry 0 empty; grows as points come (new_point)
  int np = 0;                      // points in use
  // The name of each point, whole (kept by the record's name blocks, or a
  // literal; empty for the points of arcs and circles), and its line of the
  // data file (where it is named, or its arc's or circle's segment), as the
  // names file gives them: 0..np, entry 0 empty; grows with the points.
  std::vector<run_name> ids;
  std::vector<double> coor;  // x and y of point i at 2(i-1) and 2(i-1)+1, as G lays
                             // them out; grows with the points
  // The size map as HG lays it out (h_layout_size of the map's kind): an
  // isotropic size per point from entry 1, or the metric of point i from
  // entry 3(i-1); 0 for a point without a size. Made when the size map's
  // entries begin; empty: no point has a size.
  std::vector<double> sizes;
  int np_max = 0;                    // declared maximum of points + 1
  std::vector<data_spline> splines;  // 0..nsplines, entry 0 empty; grows as segments come
                                     // (new_spline)
  int nsplines = 0;
  int nsplines_max = 0;               // declared maximum of segments + 1
  std::vector<data_domain> domaines;  // 0..ndomaines, entry 0 empty; grows as entries come
  int ndomaines = 0;
  int ndomaines_max = 0;                       // declared maximum of subdomain entries + 1
  size_map_kind sizemap = SIZE_MAP_ISOTROPIC;  // set by the size map's first word
  int cat_table[CAT_COUNT][CAT_COUNT] = {};  // new category by present (row) and requested (column)
  // The name indexes, kept by new_point and new_spline (a name never
  // changes once given): the numbers of the points of each name in
  // increasing order, and the first segment of each name.
  struct name_entry {
    uint32_t hash;  // of the name, its low 32 bits: probes compare it before the names, and a
                    // larger table places the entries without reading a name
    int points;     // > 0: the one point of the name; < 0: -1 - the index in point_groups of
                    // its points; 0: an empty slot
  };

  // Open-addressed tables of the names, by hash of the id, with linear
  // probing; their sizes are powers of two, at most three quarters full. A
  // slot of spline_names holds the first segment of its name (points > 0).
  std::vector<name_entry> point_names;
  std::vector<std::vector<int>> point_groups;
  int names_used = 0;  // slots of point_names in use
  std::vector<name_entry> spline_names;
  int spline_names_used = 0;
  // The names of the points, one after another in blocks that never move
  // (shared by the copies of the record), so that a point holds only a view
  // of its name.
  std::vector<std::shared_ptr<char[]>> name_blocks;
  char* name_at = nullptr;  // the free part of the last block
  size_t name_room = 0;     // its characters
};

// Room in the index of the names for n names.
void reserve_point_names(data_rec& p, size_t n);
// The record read: its name indexes go (no name is looked up any more), so
// that their memory serves what comes next.
void drop_name_indexes(data_rec& p);
// Point number np + 1 named name (empty: a point of an arc or a circle,
// never looked up), with room for it and its coordinates (np counts it).
data_point& new_point(data_rec& p, std::string_view name = {});
// The coordinates of point i (1..np).
inline double* point_xy(data_rec& p, int i) { return &p.coor[2 * static_cast<size_t>(i - 1)]; }
inline const double* point_xy(const data_rec& p, int i) {
  return &p.coor[2 * static_cast<size_t>(i - 1)];
}
// The same for a named point that the index of the names does not hold
// yet: *hash receives the hash of its name for index_point_name, and the
// slot of the index where the name goes is fetched into the cache
// meanwhile. No other point may come before index_point_name.
data_point& new_point_unindexed(data_rec& p, std::string_view name, uint32_t* hash);
// Point i (the last, named, of that hash) joins the index of the names;
// false when the name was there already (an earlier point has it).
bool index_point_name(data_rec& p, int i, uint32_t hash);
// Segment number nsplines + 1 named name, with an empty list (nsplines
// counts it).
data_spline& new_spline(data_rec& p, std::string_view name);

// A word of the data file as the lookups and the numbers take it: up to
// its first NUL, if it holds one.
std::string_view up_to_nul(std::string_view word);
// The first point named name after point start, else the first of that
// name; 0 when there is none. Through the index of the names.
int chercher_point_indexed(const data_rec& p, std::string_view name, int start);
// The point named name, searched circularly after *hint; *hint becomes its
// number, or 0 when there is none. Lists name points in order: the point
// after the hint is looked at first.
inline void chercher_point(const data_rec& p, std::string_view name, int* hint) {
  const int start = *hint >= 0 && *hint <= p.np ? *hint : 0;
  *hint = start < p.np && p.ids[start + 1].name == name ? start + 1
                                                        : chercher_point_indexed(p, name, start);
}
// The first segment named name, or 0.
int chercher_spline(const data_rec& p, std::string_view name);

// ---------------------------------------------------------------------------
// Point categories and physical references (categories.cpp)
// ---------------------------------------------------------------------------
void init_cat(data_rec& p);
// Applies the category table to point ip, asked by the list of segment s
// (0: the imposed points) on line; status 4 when the request is refused,
// with both roles in words.
void set_category(tqw& w, data_rec& p, int ip, int required, int s = 0, int line = 0);
// Gives the point the reference v if its role allows it, else a warning
// that names the line of the reference (0: none).
void set_physique(const tqw& w, data_rec& p, int ip, int v, int line = 0);

// ---------------------------------------------------------------------------
// Arcs and circles (arcs.cpp). words[1..K]: the keyword, then the names, as
// the lookups take them (up_to_nul).
// ---------------------------------------------------------------------------
void treat_arc3points(tqw& w, data_rec& p, int s, const std::vector<std::string_view>& words,
                      int K);
void treat_circle2points(tqw& w, data_rec& p, int s, const std::vector<std::string_view>& words,
                         int K);

// ---------------------------------------------------------------------------
// Data file reader (data_reader.cpp)
// ---------------------------------------------------------------------------
// 1 when text has the form of a coordinate: digits with a decimal point,
// an optional sign and an optional exponent (e, E, d or D).
int is_float(std::string_view text);
int is_float(const char* text);
// Reads the whole data file into p (whose cat_table is filled).
void read_data(tqw& w, FILE* f, data_rec& p);
// The kind that the size map's first word names: "isotrop..." isotropic,
// "aniso..." anisotropic; false for another word, which reads as anisotropic.
bool size_map_kind_of(std::string_view word, size_map_kind* kind);

// ---------------------------------------------------------------------------
// G and HG from the data record (build_g_h.cpp)
// ---------------------------------------------------------------------------
// Each takes its arrays from the record (the coordinates and the segments'
// lists, the size map), which no longer holds them after.
void g_create(tqw& w, data_rec& p, g_data& g);
void h_create(tqw& w, data_rec& p, h_data& h);
// The names of G's points and curves, which G numbers as the record does;
// the points' names and lines are taken from the record.
void names_create(data_rec& p, run_names& n);

// ---------------------------------------------------------------------------
// What tqg says of the domain (domain_report.cpp), in the data file's words
// ---------------------------------------------------------------------------
// The faces of G's curves that the subdomain entries name: a warning for
// each entry and imposed point that is surely a mistake, then the line
// "faces: <n> named (references ...), <m> holes (inside ...)".
void report_faces(const tqw& w, const data_rec& p, const g_data& g, const run_names& names);
// A warning when curve end points have no size in h while other points
// have one: tqmc then sets the whole size map aside.
void warn_end_points_without_size(const tqw& w, const data_rec& p, const h_data& h,
                                  const run_names& names);
