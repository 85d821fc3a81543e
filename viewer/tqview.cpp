// Entry of tqview: the command line, the layers of the run and the driver.
#include "tqview.h"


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
    "and writes\n"
    "  <prefix>.<geom>.<adapt>.html   a page to open in a browser (pan, zoom, layers,\n"
    "                                 edge ratios, the problems found)\n"
    "  <prefix>.<geom>.<adapt>.svg    a static picture\n"
    "and prints the quality summary: counts, the ratio of every element edge's\n"
    "length to the size map (1 is ideal), crossings, zero-length segments, nodes\n"
    "too close to a segment and curves without enough edges.\n"
    "\n"
    "Exit code: 0 done, 1 error (a report follows), 2 problems found with --check.\n"
    "\n"
    "  --check         exit with 2 when problems are found (0 when none)\n";

void tqview_s(tqw& w, void* context) {
  view_options& options = *static_cast<view_options*>(context);
  if (w.env.adapt < 0) {
    TQ_RAISE(w, TQ_DATA, "tqview: adapt %d: the iteration cannot be negative\n", w.env.adapt);
    return;
  }
  view_layers v;
  read_layers(w, v);
  if (w.status) return;
  view_quality q;
  measure_quality(w, v, q);
  if (w.status) return;
  print_quality(w, q);
  options.problems = 0;
  for (int k = 0; k < PROBLEM_KINDS; ++k) options.problems += q.problem_count[k];
  if (!TQ_WRITE_PART(w, w.env.adapt, "html", [&](FILE* f) { write_page(w, f, v, q); })) return;
  const std::string page = w.filename;
  if (!TQ_WRITE_PART(w, w.env.adapt, "svg", [&](FILE* f) { write_picture(w, f, v, q); })) return;
  tqs_log(w, "page: %s\npicture: %s\n", page.c_str(), w.filename);
}
}  // namespace

void read_layers(tqw& w, view_layers& v) {
  v.has_g = TQ_READ_PART_IF_THERE(w, 0, "g", read_g, v.g);
  if (w.status) return;
  v.has_hg = TQ_READ_PART_IF_THERE(w, 0, "hg", read_h, v.hg);
  if (w.status) return;
  v.has_smo = TQ_READ_PART_IF_THERE(w, 0, "smo", read_mc, v.smo);
  if (w.status) return;
  v.has_mc = TQ_READ_PART_IF_THERE(w, w.env.adapt, "mc", read_mc, v.mc);
  if (w.status) return;
  v.has_hc = v.has_mc && TQ_READ_PART_IF_THERE(w, w.env.adapt, "hc", read_h, v.hc);
  if (w.status) return;
  if (v.has_g && v.has_hg) TQ_CHECK_PAIR(w, 0, "g", "hg");
  if (v.has_hc) TQ_CHECK_PAIR(w, w.env.adapt, "mc", "hc");
  if (w.status) return;
  if (!v.has_g && !v.has_smo && !v.has_mc) {
    TQ_RAISE(w, TQ_DATA,
             "tqview: none of %s%s.%d.0.g, .0.smo or .%d.mc is here: nothing to draw (run tqg, "
             "tqsmo and tqmc first, in this folder)\n",
             w.directory, w.env.prefix, w.env.geom, w.env.adapt);
    return;
  }
  if (v.has_hc && v.hc.np != v.mc.np) {
    tqs_log(w, "Warning: %s has %d sizes for the %d nodes of the curve mesh; sizes not used\n",
            w.filename, v.hc.np, v.mc.np);
    v.has_hc = false;
  }
}

int tqview_arguments(int argc, char** argv, view_options& options, tqs_overrides& overrides,
                      FILE* out, FILE* err) {
  const tqs_flag flags[] = {{"--check", &options.check}};
  return tqs_command_line(argc, argv, "tqview", kUsage, flags, 1, overrides, out, err);
}

int tqview_run(tqw& w, FILE* log, view_options& options, const tqs_overrides& overrides) {
  tqs_program program = {TQ_DIALECT_TQMC,
                         "########## tqview (begin) - picture and quality report ##########\n",
                         "########## tqview (end) ##########\n", nullptr};
  program.driver_with = tqview_s;
  program.context = &options;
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
