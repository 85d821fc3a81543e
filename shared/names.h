// The names of a run (names.cpp): for each point and each curve of G, the
// name and the line it has in the data file. tqg writes them beside G; the
// programs that speak of points and curves read them so that their
// messages use the user's words, and fall back to the numbers without them.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct tqw;
struct g_data;

// A point's or a curve's name and the line of the data file that gives it;
// a point that an [ARC] or a [CIRCLE] adds has no name and the line of its
// segment.
struct run_name {
  std::string_view name;  // whole, as the data file spells it; may hold any byte; its
                          // characters are a literal's or kept by the run_names
  int line = 0;           // 0: not known
};

struct run_names {
  bool present = false;          // read from a names file that matches G
  std::vector<run_name> points;  // np + 1, entry 0 empty
  std::vector<run_name> curves;  // nsplines + 1, entry 0 empty
  // The characters of the names, in blocks that never move and that the
  // copies of the names share.
  std::vector<std::shared_ptr<const char[]>> kept;

  // The name of point k, or its number in decimal when it has none (no
  // names file, or a point without a name).
  std::string point_name(int k) const;
  // The name of curve k, or its number.
  std::string curve_name(int k) const;
  // The line of point k, of curve k; 0 when it is not known.
  int point_line(int k) const;
  int curve_line(int k) const;
};

// A copy of name that n keeps, for a name whose characters do not last.
std::string_view tqs_keep_name(run_names& n, std::string_view name);

// Point k or curve k as a log line shows it: "C (line 4)" with the name
// escaped as tqs_shown does, or the number alone when the name is not known.
std::string shown_point(const run_names& n, int k);
std::string shown_curve(const run_names& n, int k);
// Point k or curve k as a number with its name: "3 (AB, line 12)", or the
// number alone when the name is not known.
std::string numbered_point(const run_names& n, int k);
std::string numbered_curve(const run_names& n, int k);

// Writes the names file: "points <np>", then a line "<k> <line> <name>" for
// each point, then "curves <nsplines>" and the same for each curve; each
// name between double quotes (tqs_file_text). Status 3 when the write fails.
void write_names(tqw& w, FILE* f, const run_names& n);
// Reads a names file made for np points and nsplines curves; false, with
// why saying what does not fit (n left empty), for a file of other counts
// or of another layout. Status 3 only when the stream cannot be read.
bool read_names(tqw& w, FILE* f, int np, int nsplines, run_names& n, std::string& why);

// Reads the names file of this part when it is there and matches g (its
// counts); one that does not match is a warning and is set aside
// (n.present false). Without the file, n stays empty. Status 3 when the
// file is there but cannot be opened or read; module signs the report.
void tqs_read_run_names(tqw& w, const char* module, const g_data& g, run_names& n);
