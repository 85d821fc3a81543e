// tqsmo's driver: what the geometry reader rejects ends the run with its
// report, and curves of G that cross are named in a warning.
#include <string>

#include "curve_cases.h"
#include "tqsmo.h"

namespace {

using smoother_driver_test = workspace_test;

TEST_F(smoother_driver_test, tqsmo_reports_what_the_geometry_reader_rejects) {
  write_file("x.0.0.g", "5 1 2 1 0 0\n");
  tqw w;
  log_capture capture;
  EXPECT_EQ(1, tqsmo_run(w, capture.stream()));
  const std::string log = capture.text();
  EXPECT_EQ(0u, log.find("########## tqsmo (begin) - make the smoothing mesh SMO ##########\n"));
  EXPECT_NE(std::string::npos, log.find("Error detected by program file tqshare"));
  EXPECT_NE(std::string::npos, log.find("read_g: number of points 5 != 1 imposed"));
  EXPECT_FALSE(file_exists("x.0.0.smo"));
}
}  // namespace

namespace {
TEST(smoother_warnings, crossing_curves_of_g_are_named_with_where_they_cross) {
  scratch_dir dir;
  tqw w;
  curve_case cc;
  cc.points = {0, 0, 2, 2, 0, 2, 2, 0, 4, 0};
  cc.curves = {{1, 2}, {3, 4}, {4, 5}};  // 1 and 2 cross; 2 and 3 share an end
  write_g_file("x.0.0.g", make_g(cc));
  std::string log;
  ASSERT_EQ(0, run_program(tqsmo_run, &log)) << log;
  EXPECT_NE(std::string::npos,
            log.find("Warning: the curves of G: 1 pair of segments crosses: curve 1 (nodes "))
      << log;
  EXPECT_NE(std::string::npos, log.find("and curve 2 (nodes ")) << log;
  EXPECT_NE(std::string::npos, log.find("at (1, 1)")) << log;

  // with the names file beside G, the curves go by their names and lines
  run_names names;
  names.points.resize(6);
  names.curves = {{}, {"RISE", 7}, {"FALL", 8}, {"FLAT", 9}};
  write_file("x.0.0.names", captured([&](FILE* f) { write_names(w, f, names); }));
  ASSERT_EQ(0, run_program(tqsmo_run, &log)) << log;
  EXPECT_NE(std::string::npos, log.find("crosses: curve RISE (line 7; nodes ")) << log;
  EXPECT_NE(std::string::npos, log.find("and curve FALL (line 8; nodes ")) << log;
}
}  // namespace
