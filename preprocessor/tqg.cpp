// Entry of tqg.
#include "tqg.h"

int tqg_run(tqw& w, FILE* log) {
  static const tqs_program program = {
      TQ_DIALECT_TQG, "########## tqg (begin) - create initial files G and HG ##########\n",
      "########## tqg (end) ##########\n", tqg_s};
  return tqs_run_program(w, log, program);
}

int tqg_main(tqw& w) { return tqg_run(w, stdout); }
