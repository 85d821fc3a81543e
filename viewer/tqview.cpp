// Entry of tqview: the command line, the layers of the run and the driver.
#include "tqview.h"

#include <cstdio>
#include <string>

#include "view.h"

namespace {
constexpr const char* kModule = "tqview_m";
constexpr int kSite = 10000;

const char* const kUsage =
    "usage: tqview [--check] [keyword=value ...] [--help] [--version]\n"
    "\n"
    "Draws the files of a run of the TQ2D front end and reports their quality.\n"
    "Run it in the run folder. It reads tq2d.env (prefix, geom, adapt,\n"
    "metric_interpol, verb) and whatever exists of\n"
    "  <prefix>.<geom>.0.g, .0.hg, .0.smo          the geometry, its sizes, the smoothing mesh\n"
    "  <prefix>.<geom>.<adapt>.mc, .<adapt>.hc     the curve mesh and its sizes\n"
    "  <prefix>.<geom>.<adapt - 1>.h               the size map asked, when adapt > 0\n"
    "and writes\n"
    "  <prefix>.<geom>.<adapt>.html   a page to open in a browser (pan, zoom, layers,\n"
    "                                 edge ratios, the problems found)\n"
    "  <prefix>.<geom>.<adapt>.svg    a static picture\n"
    "and prints the quality summary: counts, the ratio of every element edge's\n"
    "length to the size map (1 is ideal), the fixed nodes whose size is not the\n"
    "one asked (HG, or H), crossings, zero-length segments, nodes too close to a\n"
    "segment, curves without enough edges and subdomain entries that name no face.\n"
    "\n"
    "Exit code: 0 done, 1 error (a report follows), 2 problems found with --check.\n"
    "\n"
    "  --check         exit with 2 when problems are found (0 when none)\n";

// The run's steps of reading: every layer that is there, then the checks.
const run_step kViewSteps[] = {RUN_G, RUN_HG, RUN_H, RUN_SMO, RUN_MC, RUN_HC, RUN_ANY_LAYER};

// Reads the layers, measures them, prints the summary, then writes both drawings. A non-zero
// w.status after reading or measuring ends the run there, so no later step works on half-filled
// data.
void tqview_s(tqw& w, view_options& options) {
  // Must outlive q: the quality keeps pointers to meshes, such as face_mesh, instead of copies,
  // and both writers below use v and q by reference.
  view_layers v;
  read_layers(w, v);
  if (w.status) return;
  view_quality q;
  measure_quality(w, v, q);
  if (w.status) return;
  print_quality(w, q);
  options.problems = 0;
  // Adds up the counts, not the length of q.problems, which keeps at most kProblemsKept of each
  // kind: 700 crossings and 2 zero-length segments give 702 here, though only 502 are listed.
  for (int k = 0; k < PROBLEM_KINDS; ++k) options.problems += q.problem_count[k];
  // These names serve the closing log line, which is reached only once both files are written.
  std::string page, picture;
  tqs_part_name(w, w.env.adapt, "html", page);
  tqs_part_name(w, w.env.adapt, "svg", picture);
  // the page and the picture written side by side
  const tqs_part_writer writers[] = {
      {"html", [&](tqw& run, FILE* f) { write_page(run, f, v, q); }},
      {"svg", [&](tqw& run, FILE* f) { write_picture(run, f, v, q); }}};
  // The last argument is the number of entries in writers and must change with it.
  if (!TQ_WRITE_PARTS(w, w.env.adapt, writers, 2)) return;
  tqs_log(w, "page: %s\npicture: %s\n", page.c_str(), picture.c_str());
}
}  // namespace

void read_layers(tqw& w, view_layers& v) {
  // The count comes from the array itself, so a step added to kViewSteps is taken in without
  // another edit.
  const run_reading reading = {"tqview", kModule, kViewSteps,
                               static_cast<int>(sizeof kViewSteps / sizeof kViewSteps[0])};
  read_run(w, reading, v);
}

int tqview_arguments(int argc, char** argv, view_options& options, tqs_overrides& overrides,
                     FILE* out, FILE* err) {
  // The parser gets the address of options.check, so options has to live until the command line is
  // read. The 1 passed below is the length of this array.
  const tqs_flag flags[] = {{"--check", &options.check}};
  return tqs_command_line(argc, argv, "tqview", kUsage, flags, 1, overrides, out, err);
}

int tqview_run(tqw& w, FILE* log, view_options& options, const tqs_overrides& overrides) {
  // The lambda holds options by reference, which is how the problem count set in tqview_s is there
  // to test once the program has run.
  const tqs_program program = {
      TQ_DIALECT_TQVIEW, "########## tqview (begin) - picture and quality report ##########\n",
      "########## tqview (end) ##########\n", [&options](tqw& run) { tqview_s(run, options); }};
  const int code = tqs_run_program(w, log, program, overrides);
  // Only a successful run can turn into 2, so an error keeps its own code. With 3 problems the
  // result is 2 under --check and 0 without it.
  if (code == 0 && options.check && options.problems > 0) return 2;
  return code;
}

int tqview_main(int argc, char** argv) {
  view_options options;
  tqs_overrides overrides;
  const int code = tqview_arguments(argc, argv, options, overrides, stdout, stderr);
  // A negative code means go on with the run; zero or more is already the exit code.
  if (code >= 0) return code;
  tqw w;
  return tqview_run(w, stdout, options, overrides);
}
