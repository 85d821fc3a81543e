// tqsmo: the smoothing-mesh maker (module tqsmo_m). It turns the curves of G
// into the polylines of SMO that tqmc reads. The program's contract; the
// sampling of the curves stays in sampling.h.
#pragma once

#include "tqshare.h"

// Runs tqsmo with its log on log: 0 after a successful run, 1 after the report.
int tqsmo_run(tqw& w, FILE* log);
// The program entry: the command line (--help, --version, keyword=value),
// then tqsmo_run with the log on standard output.
int tqsmo_main(tqw& w, int argc, char** argv);
// The driver: reads G and writes SMO.
void tqsmo_s(tqw& w);
