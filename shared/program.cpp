// The entry flow common to the programs: log, error record, directory,
// banners, settings, driver and the report.
#include <cstdio>
#include <new>

#include "tqshare.h"

namespace {
constexpr const char* kModule = "tqshare";
constexpr int kSite = 120000;
}  // namespace

int tqs_run_program(tqw& w, FILE* log, const tqs_program& program) {
  w.log = log;
  w.status = 0;
  std::snprintf(w.directory, sizeof w.directory, "%s", "./");
  w.dialect = program.dialect;
  tqs_log(w, "%s", program.begin_banner);
  try {
    init_env(w);
    wrapped_read_env(w);
    if (w.status == 0) {
      if (program.driver_with)
        program.driver_with(w, program.context);
      else
        program.driver(w);
    }
  } catch (const std::bad_alloc&) {
    // Library containers that grow inside an algorithm end here instead of
    // aborting the run.
    TQ_RAISE(w, TQ_MEMORY, "malloc failed: out of memory while growing an array\n");
  }
  tqs_finish_outputs(w);  // the outputs take their names, or go
  if (w.status != 0) {
    tqs_print_error(w);
    if (w.log) std::fflush(w.log);
    return 1;
  }
  tqs_log(w, "%s", program.end_banner);
  if (w.log) std::fflush(w.log);
  return 0;
}
