/*
 * Runs the whole tqg driver on data files written to the current folder and judges it by its exit
 * code, its log and the files it leaves. Each test writes x.0.0.data, calls run_tqg and then reads
 * the outputs back or lists the folder. The tests cover output files that cannot be written or are
 * links, the file of names and lines, and the wording of the messages about faces. Paths are
 * relative, so a test has to be in its own folder before it writes or runs anything.
 */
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

// Gives each run a new workspace, so no status or text carries over from the run before. The log
// is handed back whatever the exit code, which lets callers print it when a check fails.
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
  // A folder that cannot be opened gives an empty list, which then fails the caller's comparison.
  if (DIR* d = opendir(".")) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.push_back(e->d_name);
    closedir(d);
  }
  // readdir promises no order, so the names are sorted to compare with a fixed list.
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
    // Each row needs an empty folder: x.0.0.g is made a folder in the first row but has to be an
    // ordinary file in the second.
    scratch_dir dir;
    write_file("x.0.0.data", data);
    const std::string other = std::string(r.blocked) == "x.0.0.g" ? "x.0.0.hg" : "x.0.0.g";
    write_file(other, "of an earlier run\n");
    // A folder at the output's name makes fopen fail even for root, whom permission bits would not
    // stop.
    ASSERT_EQ(0, mkdir(r.blocked, 0755));
    std::string log;
    EXPECT_EQ(1, run_tqg(&log));
    EXPECT_NE(std::string::npos, log.find(r.text)) << log;
    EXPECT_EQ("of an earlier run\n", read_file(other));  // G is not replaced after HG failed
    // The exact list also shows that the failed run left no temporary file, names file or manifest
    // behind.
    EXPECT_EQ((std::vector<std::string>{"x.0.0.data", "x.0.0.g", "x.0.0.hg"}), folder());
  }
}

TEST_F(tqg_driver_test, outputs_replace_links_and_take_the_mode_of_an_ordinary_open) {
  write_file("x.0.0.data", read_file(data_path("runs/tqg/unit_square_example/x.0.0.data")));
  write_file("elsewhere", "kept\n");
  ASSERT_EQ(0, symlink("elsewhere", "x.0.0.g"));
  // With the mask fixed at 022, an ordinary open gives 0666 less 022, that is 0644, whatever the
  // caller's own mask. The mask belongs to the whole process, so it is put back right after the
  // run; the check between the two is an EXPECT, which does not return early and skip that.
  const mode_t mask = umask(022);
  std::string log;
  EXPECT_EQ(0, run_tqg(&log)) << log;
  umask(mask);
  struct stat st;
  // lstat looks at the name itself. stat would follow a link left in place and report the regular
  // file behind it, so the check below would pass wrongly.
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
// A square A B C D of four sides (or three), a round hole through L and R,
// a point P, and the given imposed points, subdomain entries and size map,
// each on a line of its own.
std::string square_with_hole(const char* imposed, const char* left, const char* entries,
                             const char* sizes) {
  return std::string("60 6 4\n") +  // line 1
         "A 0. 0.\n" +              // 2
         "B 4. 0.\n" +              // 3
         "C 4. 4.\n" +              // 4
         "D 0. 4.\n" +              // 5
         "L 1. 2.\n" +              // 6
         "R 3. 2.\n" +              // 7
         "P 0.5 0.\n" +             // 8: on BOT
         "Q 5. 5.\n" +              // 9: outside the square
         ";\n" + imposed + "\n" +   // 10, 11
         "BOT NULL A B NULL ; RIGHT NULL B C NULL ; TOP NULL C D NULL ;\n" +  // 12
         left + "\n" +                                                        // 13
         "HOLE [CIRCLE] L R ;\n" +                                            // 14
         "; ; ;\n" +                                                          // 15
         entries + "\n" +                                                     // 16
         sizes + "\n";                                                        // 17
}

// A square A B C D around seven round holes H1 .. H7 (through Lk and Rk),
// the square and each disc named by an entry of its own reference, L1 the
// only point with a size: lists longer than a message shows.
std::string square_with_seven_holes() {
  std::string points, circles, entries = "BOT 1 1";
  for (int k = 1; k <= 7; ++k) {
    const std::string n = std::to_string(k);
    points += "L" + n + " " + std::to_string(2 * k) + ".2 10.\nR" + n + " " +
              std::to_string(2 * k + 1) + ".0 10.\n";
    circles += "H" + n + " [CIRCLE] L" + n + " R" + n + " ;\n";
    entries += " H" + n + " 1 " + std::to_string(k + 1);
  }
  return "200 12 10\nA 0. 0.\nB 20. 0.\nC 20. 20.\nD 0. 20.\n" + points + ";\n;\n" +
         "BOT NULL A B NULL ; RIGHT NULL B C NULL ; TOP NULL C D NULL ; LEFT NULL D A NULL ;\n" +
         circles + "; ; ;\n" + entries + " ;\nisotropic L1 0.1 ;\n";
}

// Each row pairs a data file with the full list of Warning: and faces: lines it must log; a
// mistake in the entries still ends with exit code 0. An entry is a curve, a flag for its side and
// a reference. BOT runs from A to B with the square on its left, so BOT 1 1 names the square less
// the hole, and flag 0 takes the side where nothing lies. HOLE 1 is the disc and HOLE 0 the part
// around it, so BOT 1 1 with HOLE 0 2 names one face twice.
TEST_F(tqg_driver_test, the_faces_and_the_mistakes_of_the_entries_in_the_data_file_s_words) {
  const char* left = "LEFT NULL D A NULL ;";
  struct row {
    const char* name;
    std::string data;
    std::vector<std::string> lines;  // the Warning: and faces: lines of the log, in order
  };
  // Sizes are asked of curve end points only. With A and L given, B, C and D are the 3 without
  // one; P, Q and R end no curve and are not counted. In the last row A to D and L2 to L7 make 10,
  // of which the message shows five.
  const row rows[] = {
      {"the square less the hole",
       square_with_hole(";", left, "BOT 1 1 ;", ";"),
       {"faces: 1 named (reference 1), 1 hole (inside HOLE)"}},
      {"the square and the disc",
       square_with_hole(";", left, "BOT 1 1 HOLE 1 2 ;", ";"),
       {"faces: 2 named (references 1, 2), 1 hole (inside HOLE)"}},
      {"no entry", square_with_hole(";", left, ";", ";"), {"faces: 0 named, 0 holes"}},
      {"the flag the wrong way",
       square_with_hole(";", left, "BOT 0 1 ;", ";"),
       {"Warning: subdomain entry BOT (line 16) names no face: the boundary on its left runs "
        "clockwise with nothing around it; flip the flag of entry BOT on line 16",
        "faces: 0 named, 0 holes"}},
      {"a side missing",
       square_with_hole(";", "", "BOT 1 1 ;", ";"),
       {"Warning: subdomain entry BOT (line 16): the boundary on its left does not close, it "
        "turns back at the free curve ends D (line 5) on TOP (line 12), A (line 2) on BOT (line "
        "12); join the curves there (is a segment missing?)",
        "faces: 0 named, 0 holes"}},
      {"the hole's curve the wrong way, another reference",
       square_with_hole(";", left, "BOT 1 1 HOLE 0 2 ;", ";"),
       {"Warning: subdomain entries BOT (line 16, reference 1) and HOLE (line 16, reference 2) "
        "name the same face, which takes reference 1; to name the face on the other side, flip "
        "the flag of entry HOLE on line 16",
        "faces: 1 named (reference 1), 1 hole (inside HOLE)"}},
      {"the disc alone: the bracket",
       square_with_hole(";", left, "HOLE 1 1 ;", ";"),
       {"Warning: subdomain entry HOLE (line 16) names the inside of HOLE only; the part around "
        "it, bounded by BOT (line 12), has no entry and stays empty; to mesh that part with a "
        "hole there, flip the flag of entry HOLE on line 16",
        "faces: 1 named (reference 1), 0 holes"}},
      {"imposed points off the mesh",
       square_with_hole("P Q ;", left, "BOT 1 1 ;", ";"),
       {"Warning: imposed point P (line 8) lies on curve BOT (line 12) without being one of its "
        "points: the 2-D mesh will not hold it; put it in the curve's list or move it off the "
        "curve",
        "Warning: imposed point Q (line 9) lies outside every named face: the 2-D mesh will not "
        "hold it",
        "faces: 1 named (reference 1), 1 hole (inside HOLE)"}},
      {"end points without a size",
       square_with_hole(";", left, "BOT 1 1 ;", "isotropic A 0.1 L 0.2 ;"),
       {"Warning: 3 curve end points without a size in the size map while other points have "
        "one: B (line 3), C (line 4), D (line 5); tqmc will set the size map aside "
        "and take the sizes from the curvature of the curves for the whole map (give each curve "
        "end point a size)",
        "faces: 1 named (reference 1), 1 hole (inside HOLE)"}},
      {"lists longer than shown",
       square_with_seven_holes(),
       {"Warning: 10 curve end points without a size in the size map while other points have "
        "one: A (line 2), B (line 3), C (line 4), D (line 5), L2 (line 8), ...; tqmc will set "
        "the size map aside and take the sizes from the curvature of the curves for the whole "
        "map (give each curve end point a size)",
        "faces: 8 named (references 1, 2, 3, 4, 5, ...), 7 holes (inside H1, H2, H3, H4, H5, "
        "...)"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scratch_dir dir;
    write_file("x.0.0.data", r.data);
    std::string log;
    ASSERT_EQ(0, run_tqg(&log)) << log;
    std::vector<std::string> lines;
    // Takes one line per newline found; the condition sets end before the body uses it, and text
    // after the last newline would be dropped.
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = log.substr(at, end - at);
      // rfind with position 0 can match only at the start, so a line that merely contains the word
      // is passed over.
      if (line.rfind("Warning:", 0) == 0 || line.rfind("faces:", 0) == 0) lines.push_back(line);
    }
    // Comparing whole lists makes an extra warning, a missing one or a changed order fail the row.
    EXPECT_EQ(r.lines, lines) << log;
  }
}
}  // namespace
