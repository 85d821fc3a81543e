// tqmc: the curve discretizer (module tqmc_m). The program's contract; the
// named operations of a run stay in operations.h, the work records of the
// spacing and the repair passes in spacing.h and repairs.h.
#pragma once

#include "tqshare.h"

// Runs tqmc with its log on log: 0 after a successful run, 1 after the report.
int tqmc_run(tqw& w, FILE* log);
// The program entry: the command line (--help, --version, keyword=value),
// then tqmc_run with the log on standard output.
int tqmc_main(tqw& w, int argc, char** argv);
// The driver: reads G, SMO and a size map and writes MC and HC.
void tqmc_s(tqw& w);
