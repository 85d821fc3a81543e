#include <string>
#include <vector>

#include "curve_cases.h"
#include "run_files.h"

namespace {

class run_files_test : public workspace_test {
 protected:
  // Reads the run in the scratch folder with the given steps, signed as
  // program "tqlook" of module "tqlook_m".
  void read(const std::vector<run_step>& steps) {
    run = run_files();
    w.status = 0;
    const run_reading r = {"tqlook", "tqlook_m", steps.data(), static_cast<int>(steps.size())};
    read_run(w, r, run);
  }
  // Reads the run with the given steps, its log cleared first, and checks
  // the status, the error's text (when there is one) and the log.
  void expect_read(const std::vector<run_step>& steps, int status, const std::string& text,
                   const std::string& log) {
    log_.clear();
    read(steps);
    EXPECT_EQ(status, w.status);
    if (status) {
      EXPECT_EQ(text, w.text);
    }
    EXPECT_EQ(log, logged());
  }
  // A curve mesh of two nodes and one curve, of the given kind.
  void write_mesh(const char* kind) {
    mc_data c = make_polylines({0, 0, 1, 0}, {{1, 2}});
    c.nextremites = 2;  // both nodes end the curve
    c.ninterior = 0;
    write_mc_file("x.0.0.mc", c);
    std::string text = read_file("x.0.0.mc");
    const size_t at = text.find("p1");
    ASSERT_NE(std::string::npos, at);
    write_file("x.0.0.mc", text.replace(at, 2, kind));
  }
  run_files run;
};

const std::vector<run_step> kEveryLayer = {RUN_G,  RUN_HG, RUN_H,        RUN_SMO,
                                           RUN_MC, RUN_HC, RUN_ANY_LAYER};

TEST_F(run_files_test, reads_whichever_files_are_there) {
  write_mesh("p1");
  read(kEveryLayer);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_TRUE(run.has_mc);
  EXPECT_FALSE(run.has_g || run.has_hg || run.has_h || run.has_smo || run.has_hc);
  ASSERT_NE(nullptr, run.mc.kind);
  EXPECT_STREQ("p1", run.mc.kind->name);

  write_h_file("x.0.0.hc", make_h({0.5, 0.5}));
  write_h_file("x.0.0.h", make_h({0.25, 0.25}));
  read(kEveryLayer);
  EXPECT_TRUE(run.has_hc);
  EXPECT_EQ("./x.0.0.hc", run.hc_name);
  EXPECT_FALSE(run.has_h);  // the size map of iteration 0 is HG's

  write_file("x.0.1.mc", read_file("x.0.0.mc"));
  w.env.adapt = 1;  // iteration 1: MC and HC of 1, H of 0
  read(kEveryLayer);
  EXPECT_TRUE(run.has_mc);
  EXPECT_FALSE(run.has_hc);
  ASSERT_TRUE(run.has_h);
  EXPECT_EQ(0.25, run.h.carte[1]);
  EXPECT_EQ("", logged());
}

TEST_F(run_files_test, sizes_for_other_nodes_are_a_warning_and_left_out) {
  write_mesh("p1");
  write_h_file("x.0.0.hc", make_h({0.5, 0.5, 0.5}));
  read({RUN_MC, RUN_HC});
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_FALSE(run.has_hc);
  EXPECT_EQ("Warning: ./x.0.0.hc has 3 sizes for the 2 nodes of the curve mesh; sizes not used\n",
            logged());
  log_.clear();
  read({RUN_HC});  // without the mesh, its sizes are not read
  EXPECT_FALSE(run.has_hc);
  EXPECT_EQ("", logged());
}

TEST_F(run_files_test, errors_name_the_program_and_sign_with_its_module) {
  struct row {
    const char* name;
    const char* kind;  // of the mesh written; nullptr: no mesh
    int adapt;
    std::vector<run_step> steps;
    int status;
    const char* module;
    const char* text;
  };
  const row rows[] = {
      {"an unknown kind, refused by the mesh's reader",
       "p3",
       0,
       {RUN_MC},
       4,
       "tqshare",
       "set_element_numbers: unknown element 'p3'\n"},
      {"nothing to draw", nullptr, 0, kEveryLayer, 4, "tqlook_m",
       "tqlook: none of ./x.0.0.g, .0.smo or .0.mc is here: nothing to draw (run tqg, tqsmo and "
       "tqmc first, in this folder)\n"},
      {"a required mesh missing",
       nullptr,
       0,
       {RUN_MC_REQUIRED},
       3,
       "tqlook_m",
       "fopen failed: filename ./x.0.0.mc (mode r): x.0.0.mc is written by tqmc "
       "(No such file or directory)\n"},
      {"a negative iteration, before any file",
       "p1",
       -1,
       {RUN_MC},
       4,
       "tqlook_m",
       "tqlook: adapt -1: the iteration cannot be negative\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::remove("x.0.0.mc");
    if (r.kind) write_mesh(r.kind);
    w.env.adapt = r.adapt;
    read(r.steps);
    EXPECT_EQ(r.status, w.status);
    EXPECT_STREQ(r.text, w.text);
    EXPECT_STREQ(r.module, w.module);
    EXPECT_FALSE(run.has_mc);
  }
}

TEST_F(run_files_test, the_smoothing_mesh_read_beside_later_files_keeps_the_order_of_steps) {
  // The smoothing mesh is read while the other files are; its messages and
  // its error still come where they would one file after the other.
  const std::string smo = read_file(data_path("formats/no_supplement.mc"));  // logs as read
  const std::string no_supplement = "read_mc: no supplement\n";
  const std::string hc_warning =
      "Warning: ./x.0.0.hc has 3 sizes for the 2 nodes of the curve mesh; sizes not used\n";
  const std::string names_warning =
      "Warning: ./x.0.0.names does not match ./x.0.0.g ('points <count>' is expected); its names "
      "are not used\n";
  enum g_file { NO_G, GOOD_G, BAD_G };
  struct row {
    const char* name;
    g_file g;
    bool bad_smo;
    const char* mc_kind;  // nullptr: no curve mesh
    int status;
    std::string text;  // the error's, when status is not 0
    std::string log;
  };
  const std::string bad_g = "read_g: 'x' is not a number where count 1 of the header is expected\n";
  const row rows[] = {
      {"both read: the smoothing mesh's message first", NO_G, false, "p1", 0, "",
       no_supplement + hc_warning},
      {"the geometry's message before the smoothing mesh's", GOOD_G, false, "p1", 0, "",
       names_warning + no_supplement + hc_warning},
      {"the curve mesh refused after the smoothing mesh's message", NO_G, false, "p3", 4,
       "set_element_numbers: unknown element 'p3'\n", no_supplement},
      {"the smoothing mesh refused: its error, not the curve mesh's", NO_G, true, "p3", 4,
       "set_element_numbers: unknown element 'p7'\n", ""},
      {"the smoothing mesh refused, the curve mesh not", NO_G, true, "p1", 4,
       "set_element_numbers: unknown element 'p7'\n", ""},
      {"the smoothing mesh alone is a layer to draw", NO_G, false, nullptr, 0, "", no_supplement},
      {"the smoothing mesh refused with nothing else to draw: its error", NO_G, true, nullptr, 4,
       "set_element_numbers: unknown element 'p7'\n", ""},
      {"the geometry refused first: the smoothing mesh is not read", BAD_G, true, "p3", 4, bad_g,
       ""},
      {"the geometry refused first: the smoothing mesh is not read, though good", BAD_G, false,
       "p1", 4, bad_g, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::remove("x.0.0.g");
    std::remove("x.0.0.names");
    if (r.g == BAD_G) write_file("x.0.0.g", "x\n");
    if (r.g == GOOD_G) {
      write_g_file("x.0.0.g", make_g({{0, 0, 1, 0}, {{1, 2}}, {}, 1}));
      write_file("x.0.0.names", "");  // does not match: a warning
    }
    std::string s = smo;
    if (r.bad_smo) s.replace(s.find("p2"), 2, "p7");
    write_file("x.0.0.smo", s);
    std::remove("x.0.0.mc");
    if (r.mc_kind) write_mesh(r.mc_kind);
    write_h_file("x.0.0.hc", make_h({0.5, 0.5, 0.5}));
    expect_read(kEveryLayer, r.status, r.text, r.log);
    const bool smo_read = !r.bad_smo && r.g != BAD_G;
    EXPECT_EQ(smo_read, run.has_smo);
    EXPECT_EQ(smo_read ? 3 : 0, run.smo.np);
  }
}

TEST_F(run_files_test, the_sizes_read_beside_the_mesh_keep_the_order_of_steps) {
  // The curve mesh's sizes are read while the mesh and the geometry are;
  // their messages and error still come where they would one file after
  // the other, and they are checked against the mesh in their turn.
  const std::vector<run_step> steps = {RUN_MC_REQUIRED, RUN_HC, RUN_G};
  const std::string hc_warning =
      "Warning: ./x.0.0.hc has 3 sizes for the 2 nodes of the curve mesh; sizes not used\n";
  const std::string names_warning =
      "Warning: ./x.0.0.names does not match ./x.0.0.g ('points <count>' is expected); its names "
      "are not used\n";
  const std::string bad_hc =
      "read_h: 'x' is not a number where the header (number of points, imax_carte) is expected\n";
  const std::string bad_g = "read_g: 'x' is not a number where count 1 of the header is expected\n";
  enum hc_file { GOOD_HC, LONG_HC, BAD_HC };
  struct row {
    const char* name;
    const char* mc_kind;  // nullptr: no curve mesh
    hc_file hc;
    bool bad_g;
    int status;
    std::string text;  // the error's, when status is not 0
    std::string log;
    bool has_hc;
    int hc_nodes;  // of the sizes' record: those not read leave it empty
  };
  const row rows[] = {
      {"the sizes' warning before the geometry's", "p1", LONG_HC, false, 0, "",
       hc_warning + names_warning, false, 3},
      {"the sizes refused: their error, not the geometry's", "p1", BAD_HC, true, 4, bad_hc, "",
       false, 0},
      {"the geometry refused after the sizes' warning", "p1", LONG_HC, true, 4, bad_g, hc_warning,
       false, 3},
      {"the mesh refused: the sizes are not read, though bad", "p3", BAD_HC, false, 4,
       "set_element_numbers: unknown element 'p3'\n", "", false, 0},
      {"no mesh: the sizes are not read, though good", nullptr, GOOD_HC, false, 3,
       "fopen failed: filename ./x.0.0.mc (mode r): x.0.0.mc is written by tqmc (No such file or "
       "directory)\n",
       "", false, 0},
      {"all read", "p1", GOOD_HC, false, 0, "", names_warning, true, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::remove("x.0.0.mc");
    if (r.mc_kind) write_mesh(r.mc_kind);
    if (r.hc == BAD_HC)
      write_file("x.0.0.hc", "x\n");
    else
      write_h_file("x.0.0.hc", make_h(r.hc == LONG_HC ? std::vector<double>{0.5, 0.5, 0.5}
                                                      : std::vector<double>{0.5, 0.5}));
    if (r.bad_g) {
      write_file("x.0.0.g", "x\n");
    } else {
      write_g_file("x.0.0.g", make_g({{0, 0, 1, 0}, {{1, 2}}, {}, 1}));
      write_file("x.0.0.names", "");  // does not match: a warning
    }
    expect_read(steps, r.status, r.text, r.log);
    EXPECT_EQ(r.has_hc, run.has_hc);
    EXPECT_EQ(r.hc_nodes, run.hc.np);
  }
}

}  // namespace
