// Entry of tqsmo.
#include "tqsmo.h"

int tqsmo_run(tqw& w, FILE* log) {
  static const tqs_program program = {
      TQ_DIALECT_TQSMO, "########## tqsmo (begin) - make the smoothing mesh SMO ##########\n",
      "########## tqsmo (end) ##########\n", tqsmo_s};
  return tqs_run_program(w, log, program);
}

int tqsmo_main(tqw& w) { return tqsmo_run(w, stdout); }
