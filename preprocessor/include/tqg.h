// tqg: the data-file preprocessor (module tqg_m). The program's contract;
// the work records of a run (the data record, its reader and the making of
// G and HG) stay in data_record.h.
#pragma once

#include "tqshare.h"

// Runs tqg with its log on log: 0 after a successful run, 1 after the report.
int tqg_run(tqw& w, FILE* log);
// The program entry: the command line (--help, --version, keyword=value),
// then tqg_run with the log on standard output.
int tqg_main(tqw& w, int argc, char** argv);
// The driver: reads the data file and writes G and HG.
void tqg_s(tqw& w);
