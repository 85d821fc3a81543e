// Entry of tqg: the command line, then the common program flow.
#include "tqg.h"

namespace {
// The file names and exit codes given here repeat what tqg_s reads and writes and what tqg_run
// returns, so a change there must be made in this text too.
const char* const kUsage =
    "usage: tqg [keyword=value ...] [--help] [--version]\n"
    "\n"
    "The data-file preprocessor of the TQ2D front end. Run it in the run folder.\n"
    "It reads tq2d.env and <prefix>.<geom>.0.data (named points, segments,\n"
    "[ARC] and [CIRCLE], imposed points, references, subdomains, a size map)\n"
    "and writes the geometry <prefix>.<geom>.0.g, the size map\n"
    "<prefix>.<geom>.0.hg and the names of G's points and curves\n"
    "<prefix>.<geom>.0.names (then run tqsmo).\n"
    "Settings it acts on: prefix, geom, verb, element (a quadrilateral kind sets\n"
    "rigid to 0). Exit code: 0 done, 1 error (a report follows).\n"
    "\n";

// Ties the tqg dialect and the begin and end banners to the driver tqg_s. Both entries below pass
// this one record, so they run the same program.
const tqs_program kProgram = {TQ_DIALECT_TQG,
                              "########## tqg (begin) - create initial files G and HG ##########\n",
                              "########## tqg (end) ##########\n", tqg_s};
}  // namespace

// Skips the command line; the caller chooses the log.
int tqg_run(tqw& w, FILE* log) { return tqs_run_program(w, log, kProgram); }

int tqg_main(tqw& w, int argc, char** argv) {
  return tqs_main(w, argc, argv, "tqg", kUsage, kProgram);
}
