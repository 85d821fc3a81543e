// A write that fails (a full disk, a quota, a file-size limit) ends the run
// with a report that names the file, for each program and each file it
// writes.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "curve_cases.h"
#include "run_folder.h"
#include "tqg.h"
#include "tqmc.h"
#include "tqsmo.h"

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

TEST_F(write_failure_test, a_file_that_cannot_grow_ends_the_run_with_write_failed) {
  struct row {
    const char* program;
    int (*run)(tqw&, FILE*);
    program_entry before;  // the pipeline runs first up to it without a limit
    const char* file;
  };
  const row rows[] = {
      {"tqg", tqg_run, nullptr, "./x.0.0.g"},
      {"tqsmo", tqsmo_run, tqg_run, "./x.0.0.smo"},
      {"tqmc", tqmc_run, tqsmo_run, "./x.0.0.mc"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.program);
    scratch_dir dir;
    ASSERT_TRUE(run_folder("square_with_hole").settings("hmin 1e-4\nhmax 10\n").through(r.before));
    const std::string before = read_file_names();
    std::string log;
    EXPECT_EQ(1, run_program_with_file_limit(r.run, 512, &log));
    EXPECT_EQ(before, read_file_names());  // no temporary file stays, nothing replaced
    EXPECT_NE(std::string::npos, log.find("status 3\n")) << log;
    const std::string text = std::string("write failed: filename ") + r.file + ": File too large\n";
    EXPECT_NE(std::string::npos, log.find(text)) << log;
  }
}

}  // namespace
