#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <string>

#include "test_support.h"
#include "tqg.h"

namespace {

using tqg_driver_test = workspace_test;

int run_tqg(std::string* log) {
  tqw w;
  log_capture capture;
  const int code = tqg_run(w, capture.stream());
  *log = capture.text();
  return code;
}

// The names in the folder (but . and ..).
std::vector<std::string> folder() {
  std::vector<std::string> names;
  if (DIR* d = opendir(".")) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(tqg_driver_test, a_failed_run_leaves_the_files_of_an_earlier_run_as_they_were) {
  const std::string data = read_file(data_path("runs/tqg/unit_square_example/x.0.0.data"));
  struct row {
    const char* blocked;  // made a folder, so that it cannot be written
    const char* text;
  };
  for (const row& r :
       {row{"x.0.0.g", "fopen failed: filename ./x.0.0.g (mode w): Is a directory\n"},
        row{"x.0.0.hg", "fopen failed: filename ./x.0.0.hg (mode w): Is a directory\n"}}) {
    SCOPED_TRACE(r.blocked);
    scratch_dir dir;
    write_file("x.0.0.data", data);
    const std::string other = std::string(r.blocked) == "x.0.0.g" ? "x.0.0.hg" : "x.0.0.g";
    write_file(other, "of an earlier run\n");
    ASSERT_EQ(0, mkdir(r.blocked, 0755));
    std::string log;
    EXPECT_EQ(1, run_tqg(&log));
    EXPECT_NE(std::string::npos, log.find(r.text)) << log;
    EXPECT_EQ("of an earlier run\n", read_file(other));  // G is not replaced after HG failed
    EXPECT_EQ((std::vector<std::string>{"x.0.0.data", "x.0.0.g", "x.0.0.hg"}), folder());
  }
}

TEST_F(tqg_driver_test, outputs_replace_links_and_take_the_mode_of_an_ordinary_open) {
  write_file("x.0.0.data", read_file(data_path("runs/tqg/unit_square_example/x.0.0.data")));
  write_file("elsewhere", "kept\n");
  ASSERT_EQ(0, symlink("elsewhere", "x.0.0.g"));
  const mode_t mask = umask(022);
  std::string log;
  EXPECT_EQ(0, run_tqg(&log)) << log;
  umask(mask);
  struct stat st;
  ASSERT_EQ(0, lstat("x.0.0.g", &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));  // the link is replaced by the file, as editors do
  EXPECT_EQ(0644u, st.st_mode & 0777);
  EXPECT_EQ("kept\n", read_file("elsewhere"));
  EXPECT_EQ((std::vector<std::string>{"elsewhere", "x.0.0.data", "x.0.0.g", "x.0.0.hg",
                                      "x.0.0.manifest", "x.0.0.names"}),
            folder());
}

TEST_F(tqg_driver_test, the_names_file_holds_each_point_and_curve_with_its_line) {
  // the arc's points have no name and the line of their segment; the names
  // enter the manifest with G and HG
  write_file("x.0.0.data",
             "50 2 1\n"
             "A 0. 0.   B 2. 0.\n"
             "\n"
             "M 1. 1.\n"
             ";\n"
             ";\n"
             "BOT NULL A B NULL ;\n"
             "TOP [ARC] B M A ; ;\n"
             "; ; BOT 1 1 ; ;\n");
  std::string log;
  ASSERT_EQ(0, run_tqg(&log)) << log;
  const std::string names = read_file("x.0.0.names");
  EXPECT_EQ(0u, names.find("points 20\n1 2 \"A\"\n2 2 \"B\"\n3 4 \"M\"\n4 8 \"\"\n")) << names;
  EXPECT_NE(std::string::npos, names.find("\n20 8 \"\"\ncurves 2\n1 7 \"BOT\"\n2 8 \"TOP\"\n"))
      << names;
  EXPECT_NE(std::string::npos, read_file("x.0.0.manifest").find("x.0.0.names "));
}
}  // namespace
