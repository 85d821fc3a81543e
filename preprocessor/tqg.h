// tqg: the data-file preprocessor (module tqg_m).
#pragma once

#include "tqshare.h"

// Runs tqg with its log on log: 0 after a successful run, 1 after the report.
int tqg_run(tqw& w, FILE* log);
// The program entry: tqg_run with the log on standard output.
int tqg_main(tqw& w);
// The driver: reads the data file and writes G and HG.
void tqg_s(tqw& w);
