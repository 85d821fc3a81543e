#include <sys/stat.h>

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

TEST_F(tqg_driver_test, an_output_that_cannot_be_opened_stops_the_run_in_order) {
  const std::string data = read_file(data_path("runs/tqg/unit_square_example/x.0.0.data"));
  struct row {
    const char* blocked;  // made a folder, so that it cannot be opened for writing
    const char* text;
    bool g_written;
  };
  for (const row& r : {row{"x.0.0.g", "fopen failed: filename ./x.0.0.g (mode w)\n", false},
                       row{"x.0.0.hg", "fopen failed: filename ./x.0.0.hg (mode w)\n", true}}) {
    SCOPED_TRACE(r.blocked);
    scratch_dir dir;
    write_file("x.0.0.data", data);
    ASSERT_EQ(0, mkdir(r.blocked, 0755));
    std::string log;
    EXPECT_EQ(1, run_tqg(&log));
    EXPECT_NE(std::string::npos, log.find(r.text)) << log;
    EXPECT_EQ(r.g_written, file_exists("x.0.0.g") && !file_exists("x.0.0.g/."));
  }
}
}  // namespace
