// Entry of tqg: the command line, then the common program flow.
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

#include "tqg.h"

namespace {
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

const tqs_program kProgram = {TQ_DIALECT_TQG,
                              "########## tqg (begin) - create initial files G and HG ##########\n",
                              "########## tqg (end) ##########\n", tqg_s};
}  // namespace

int tqg_run(tqw& w, FILE* log) { return tqs_run_program(w, log, kProgram); }

int tqg_main(tqw& w, int argc, char** argv) {
  // Large blocks from the heap, kept there when freed: the memory of the
  // name indexes, of HG and of the points' roles, freed once done with,
  // then serves the writers and the faces without a fresh page each page.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // The heap grown at once by what the records of a large file take, in
  // huge pages: untouched, it costs nothing; touched, a page fault fills
  // 2 MiB rather than 4 KiB.
  mallopt(M_TOP_PAD, 64 << 20);
  char* const before = static_cast<char*>(sbrk(0));
  void* volatile grown = std::malloc(1 << 20);  // kept: a block freed unused is not asked for
  std::free(grown);
  char* const after = static_cast<char*>(sbrk(0));
  if (before != reinterpret_cast<char*>(-1) && after > before)
    tqs_advise_huge(before, static_cast<size_t>(after - before));
  return tqs_main(w, argc, argv, "tqg", kUsage, kProgram);
}
