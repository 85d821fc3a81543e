// A write that fails (a full disk, a quota, a file-size limit) ends the run
// with a report that names the file, for each program and each file it
// writes.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "curve_cases.h"
#include "run_folder.h"
#include "tqexport.h"
#include "tqg.h"
#include "tqmc.h"
#include "tqsmo.h"
#include "tqview.h"

namespace {

using write_failure_test = workspace_test;

// The names and sizes of the files in the folder, one a line.
std::string read_file_names() {
  std::string out;
  std::vector<std::string> names;
  if (DIR* d = opendir(".")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) out += n + " " + std::to_string(read_file(n).size()) + "\n";
  return out;
}

int view(tqw& w, FILE* log) {
  view_options options;
  return tqview_run(w, log, options);
}
int export_all(tqw& w, FILE* log) {
  export_options options;
  return tqexport_run(w, log, options);
}

TEST_F(write_failure_test, a_file_that_cannot_grow_ends_the_run_with_write_failed) {
  struct row {
    const char* program;
    int (*run)(tqw&, FILE*);
    program_entry before;  // the pipeline runs first up to it without a limit
    const char* file;      // the file the report names: the first in order that fails
    long limit;            // of a file's bytes
    const char* module;    // that signs the report
  };
  // tqview writes its page and picture side by side, and tqexport writes
  // its files two at a time; the report names the same file as when they
  // were written one after the other (at 15,000 bytes, only the .geo, the
  // last, cannot be written)
  const row rows[] = {
      {"tqg", tqg_run, nullptr, "./x.0.0.g", 512, "tqshare"},
      {"tqsmo", tqsmo_run, tqg_run, "./x.0.0.smo", 512, "tqshare"},
      {"tqmc", tqmc_run, tqsmo_run, "./x.0.0.mc", 512, "tqshare"},
      {"tqview", view, tqmc_run, "./x.0.0.html", 512, "tqview_m"},
      {"tqexport", export_all, tqmc_run, "./x.0.0.msh", 512, "tqexport_m"},
      {"tqexport", export_all, tqmc_run, "./x.0.0.geo", 15000, "tqexport_m"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.program) + " " + r.file);
    scratch_dir dir;
    ASSERT_TRUE(run_folder("square_with_hole").settings("hmin 1e-4\nhmax 10\n").through(r.before));
    const std::string before = read_file_names();
    std::string log;
    EXPECT_EQ(1, run_program_with_file_limit(r.run, r.limit, &log));
    EXPECT_EQ(before, read_file_names());  // no temporary file stays, nothing replaced
    EXPECT_NE(std::string::npos, log.find("status 3\n")) << log;
    const std::string text = std::string("write failed: filename ") + r.file + ": File too large\n";
    EXPECT_NE(std::string::npos, log.find(text)) << log;
    EXPECT_NE(std::string::npos, log.find(std::string("program file ") + r.module + ", line"))
        << log;
  }
}

}  // namespace
