// Small discretizer inputs built in code: a G record from points and curves,
// the SMO that samples its curves (fixed points first, in the order the
// background expects), an HG, and helpers to write them and run tqmc.
#pragma once

#include <string>
#include <vector>

#include "test_support.h"

struct curve_case {
  std::vector<double> points;            // G coordinates, x y per point
  std::vector<std::vector<int>> curves;  // G points each curve runs through
  std::vector<int> imposed;              // imposed points of G
  int samples = 3;                       // SMO nodes inside every span
};

// G: end points listed in order of first appearance; outer controls 0;
// one subdomain along curve 1.
g_data make_g(const curve_case& cc);
// SMO sampling every span linearly, with unit tangents at the curve ends.
mc_data make_smo(const curve_case& cc, const g_data& g);
// A curve mesh of the given nodes (x y each) and curves (node lists),
// abscissae by cumulative length, the end segments as tangents unless given.
mc_data make_polylines(const std::vector<double>& xy, const std::vector<std::vector<int>>& curves,
                       const std::vector<double>& tangents = {});
// An isotropic map with one size per G point.
h_data make_h(const std::vector<double>& sizes);

void write_g_file(const std::string& name, const g_data& g);
void write_mc_file(const std::string& name, const mc_data& c);
// SMO without element edges, written as the record stands.
void write_smo_file(const std::string& name, const mc_data& c);
void write_h_file(const std::string& name, const h_data& h);
g_data read_g_file(const std::string& name);
mc_data read_mc_file(const std::string& name);
h_data read_h_file(const std::string& name);

// Writes x.0.0.g and x.0.0.smo (and x.0.0.hg when sizes are given).
void write_case(const curve_case& cc, const std::vector<double>& hg_sizes = {});

// Runs a program's entry (tqg_run, tqsmo_run, tqmc_run) in the working
// directory; returns the exit code, the log in *log.
int run_program(int (*run)(tqw&, FILE*), std::string* log);
int run_tqmc(std::string* log);
// The same in a child process whose files cannot grow past limit bytes, as
// a shell's ulimit -f sets it (SIGXFSZ keeps its default action): a write
// past it must fail and the program must say so.
int run_program_with_file_limit(int (*run)(tqw&, FILE*), long limit, std::string* log);

// The unit square, one curve per side (counter-clockwise from the origin).
curve_case unit_square(int samples = 3);
