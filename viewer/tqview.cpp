// Entry of tqview: the command line, the layers of the run and the driver.
#include "tqview.h"

#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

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

// The picture drawn into memory on a second thread while the page is
// written, kept in the pieces its writer hands over (a text that grew in
// one block would be copied and its pages touched again at each growth). A
// drawing that fails there (memory) is drawn again in its turn, into its
// file, and fails there as it would have.
struct drawn_aside {
  std::vector<std::string> pieces;
  bool whole = false;  // the pieces are the whole picture
  std::thread thread;

  static ssize_t keep(void* cookie, const char* buf, size_t n) {
    try {
      static_cast<drawn_aside*>(cookie)->pieces.emplace_back(buf, n);
    } catch (const std::exception&) {  // no memory: the stream fails
      return -1;
    }
    return static_cast<ssize_t>(n);
  }
  void start(const tqw& w, const view_layers& v, const view_quality& q) {
    try {
      thread = std::thread([this, run = w, &v, &q]() mutable {
        run.log = nullptr;  // the page's log is not the picture's
        cookie_io_functions_t io = {};
        io.write = keep;
        FILE* memory = fopencookie(this, "w", io);
        if (memory == nullptr) return;
        try {
          write_picture(run, memory, v, q);
          whole = std::fflush(memory) == 0 && !std::ferror(memory);
        } catch (...) {  // drawn again in its turn
        }
        std::fclose(memory);
      });
    } catch (const std::exception&) {  // no thread to be had: drawn in its turn
    }
  }
  void join() {
    if (thread.joinable()) thread.join();
  }
  ~drawn_aside() { join(); }
};

void tqview_s(tqw& w, view_options& options) {
  view_layers v;
  read_layers(w, v);
  if (w.status) return;
  view_quality q;
  measure_quality(w, v, q);
  if (w.status) return;
  print_quality(w, q);
  options.problems = 0;
  for (int k = 0; k < PROBLEM_KINDS; ++k) options.problems += q.problem_count[k];
  std::string page, picture;
  tqs_part_name(w, w.env.adapt, "html", page);
  tqs_part_name(w, w.env.adapt, "svg", picture);
  drawn_aside drawing;
  drawing.start(w, v, q);
  if (!TQ_WRITE_PART(w, w.env.adapt, "html", [&](FILE* f) { write_page(w, f, v, q); })) return;
  drawing.join();
  if (!TQ_WRITE_PART(w, w.env.adapt, "svg", [&](FILE* f) {
        if (drawing.whole)
          for (const std::string& piece : drawing.pieces)
            std::fwrite(piece.data(), 1, piece.size(), f);
        else
          write_picture(w, f, v, q);
      }))
    return;
  tqs_log(w, "page: %s\npicture: %s\n", page.c_str(), picture.c_str());
}
}  // namespace

void read_layers(tqw& w, view_layers& v) {
  const run_reading reading = {"tqview", kModule, kViewSteps,
                               static_cast<int>(sizeof kViewSteps / sizeof kViewSteps[0])};
  read_run(w, reading, v);
}

int tqview_arguments(int argc, char** argv, view_options& options, tqs_overrides& overrides,
                     FILE* out, FILE* err) {
  const tqs_flag flags[] = {{"--check", &options.check}};
  return tqs_command_line(argc, argv, "tqview", kUsage, flags, 1, overrides, out, err);
}

int tqview_run(tqw& w, FILE* log, view_options& options, const tqs_overrides& overrides) {
  const tqs_program program = {
      TQ_DIALECT_TQVIEW, "########## tqview (begin) - picture and quality report ##########\n",
      "########## tqview (end) ##########\n", [&options](tqw& run) { tqview_s(run, options); }};
  const int code = tqs_run_program(w, log, program, overrides);
  if (code == 0 && options.check && options.problems > 0) return 2;
  return code;
}

int tqview_main(int argc, char** argv) {
  view_options options;
  tqs_overrides overrides;
  const int code = tqview_arguments(argc, argv, options, overrides, stdout, stderr);
  if (code >= 0) return code;
  tqw w;
  return tqview_run(w, stdout, options, overrides);
}
