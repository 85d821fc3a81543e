// tqmc: the curve discretizer (module tqmc_m).
#pragma once

#include "tqshare.h"

// Runs tqmc with its log on log: 0 after a successful run, 1 after the report.
int tqmc_run(tqw& w, FILE* log);
// The program entry: tqmc_run with the log on standard output.
int tqmc_main(tqw& w);
// The driver: reads G, SMO and a size map and writes MC and HC.
void tqmc_s(tqw& w);
