// Entry of tqmc.
#include "tqmc.h"

int tqmc_run(tqw& w, FILE* log) {
  static const tqs_program program = {TQ_DIALECT_TQMC,
                                      "########## tqmc (begin) - discretize curves ##########\n",
                                      "########## tqmc (end) ##########\n", tqmc_s};
  return tqs_run_program(w, log, program);
}

int tqmc_main(tqw& w) { return tqmc_run(w, stdout); }
