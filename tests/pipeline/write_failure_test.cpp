// A write that fails (a full disk, a quota, a file-size limit) ends the run
// with a report that names the file, for each program and each file it
// writes.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "curve_cases.h"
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
    int programs_before;  // of tqg, tqsmo, tqmc, run first without a limit
    const char* file;
  };
  const row rows[] = {
      {"tqg", tqg_run, 0, "./x.0.0.g"},
      {"tqsmo", tqsmo_run, 1, "./x.0.0.smo"},
      {"tqmc", tqmc_run, 2, "./x.0.0.mc"},
  };
  const std::string example = std::string(TQ_EXAMPLES_DIR) + "/square_with_hole/";
  for (const row& r : rows) {
    SCOPED_TRACE(r.program);
    scratch_dir dir;
    write_file("x.0.0.data", read_file(example + "x.0.0.data"));
    write_file("tq2d.env", "hmin 1e-4\nhmax 10\n");
    int (*const programs[])(tqw&, FILE*) = {tqg_run, tqsmo_run, tqmc_run};
    for (int k = 0; k < r.programs_before; ++k) {
      std::string log;
      ASSERT_EQ(0, run_program(programs[k], &log)) << log;
    }
    const std::string before = read_file_names();
    std::string log;
    EXPECT_EQ(1, run_program_with_file_limit(r.run, 512, &log));
    EXPECT_EQ(before, read_file_names());  // no temporary file stays, nothing replaced
    EXPECT_NE(std::string::npos, log.find("status 3\n")) << log;
    EXPECT_NE(std::string::npos, log.find(std::string("write failed: filename ") + r.file + "\n"))
        << log;
  }
}

}  // namespace
