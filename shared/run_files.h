// The files of a run (run_files.cpp): whichever exist of a part's G, HG,
// H, SMO, MC and HC, read in the order a program asks for, each with its
// checks, into one record. The programs that look at a run (the viewer,
// the exporter) read it here.
#pragma once

#include <string>

#include "g_file.h"
#include "h_file.h"
#include "mc_file.h"
#include "names.h"

struct tqw;

// One step of reading a run. Iterations: G, HG and SMO at 0, MC and HC at
// the settings' adapt, H at adapt - 1 (the size map that asked for it).
enum run_step {
  RUN_G,            // G, when it is there, with the names file beside it when that is there
  RUN_HG,           // HG, when it is there
  RUN_H,            // H, when adapt > 0 and it is there
  RUN_SMO,          // SMO, when it is there
  RUN_MC,           // MC, when it is there
  RUN_MC_REQUIRED,  // MC; an error when it is missing
  RUN_HC,           // HC, when MC was read and it is there; with a count other than
                    // MC's nodes, a warning and the sizes are not used
  RUN_ANY_LAYER     // an error when none of G, SMO and MC was read: nothing to draw
};

// What a program reads, in order, and how its messages are signed.
struct run_reading {
  const char* program;    // names the program in its messages ("tqview")
  const char* module;     // signs its error reports ("tqview_m")
  const run_step* steps;  // in the order they are taken
  int nsteps;
};

// The files of a run; a file that was not read is absent (has_... false).
struct run_files {
  bool has_g = false, has_hg = false, has_h = false, has_smo = false, has_mc = false,
       has_hc = false;
  g_data g;
  run_names names;  // the data file's names of G's points and curves (names.present)
  h_data hg;
  h_data h;
  mc_data smo;
  mc_data mc;
  h_data hc;
  std::string hc_name;  // the name HC was read under
};

// Takes the steps of r in order; stops at the first error (the readers'
// statuses for a file that is there but wrong, 3 for a missing required
// file, 4 for a negative adapt or nothing to draw).
void read_run(tqw& w, const run_reading& r, run_files& run);
