/*
 * Checks how a program run reports its errors: the printed error report, the status texts cut to a
 * buffer, and the failures of raising, allocating, opening and reading. A tqw record carries the
 * state: a failing call leaves its module, line, status and text there, and tqs_print_error later
 * turns them into the report. The last tests drive whole runs through tqs_run_program, tqg_run and
 * tqmc_run, and compare exit code, status and log. Tests on the context_test fixture use its w and
 * work in its folder, so the files present there decide which opens succeed.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "test_support.h"
#include "tqg.h"
#include "tqmc.h"

namespace {
// TQ_RAISE is not passed this name, yet the tests below expect it in w.module.
constexpr const char* kModule = "tqmc_m";
constexpr int kSite = 0;

using context_test = workspace_test;

// The module and line set here are spelled out again in expected_report, so the two must change
// together.
std::string report(int status, const char* text) {
  tqw w;
  log_capture log;
  w.log = log.stream();
  std::snprintf(w.module, sizeof w.module, "tqshare");
  w.line = 321;
  w.status = status;
  std::snprintf(w.text, sizeof w.text, "%s", text);
  tqs_print_error(w);
  return log.text();
}

// The text line goes in as given, with no newline added, so the caller has to pass it with the
// ending the report should show.
std::string expected_report(int status, const char* english, const char* french,
                            const char* text_line) {
  return std::string("\n!!!!!!!! ERROR !!!!!!!! (begin)\n") +
         "Error detected by program file tqshare, line 321, status " + std::to_string(status) +
         "\n- message in English: " + english + "\n- message in French:  " + french +
         "\n- more detailed text:\n" + text_line + "!!!!!!!! ERROR !!!!!!!! (end)\n\n";
}

TEST(error_report, is_exact_for_known_and_unknown_statuses_and_both_text_endings) {
  struct row {
    int status;
    const char* text;
    const char* english;
    const char* french;
    // Differs from text only in its ending: a text without a final newline gains one, so the empty
    // text prints as a blank line, while a text that has one gets no second.
    const char* printed;
  };
  const row rows[] = {
      {4, "read_h: wrong imax_carte 2\n", "data error", "erreur dans les donnees",
       "read_h: wrong imax_carte 2\n"},
      {4, "no final newline", "data error", "erreur dans les donnees", "no final newline\n"},
      {999, "x\n", "unknown status number", "numero de statut inconnu", "x\n"},
      {2, "", "insufficient memory", "memoire insuffisante", "\n"},
      {3, "f\n", "file error", "erreur de fichier", "f\n"},
      {5, "t\n", "topology error", "erreur de type topologique", "t\n"},
      {6, "g\n", "geometry error", "erreur de type geometrique", "g\n"},
      {7, "n\n", "numerical error", "erreur de type numerique", "n\n"},
      {8, "i\n", "interruption", "interruption", "i\n"},
      {0, "z\n", "unknown status number", "numero de statut inconnu", "z\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.status);
    EXPECT_SAME_TEXT(expected_report(r.status, r.english, r.french, r.printed),
                     report(r.status, r.text));
  }
}

// What reaches the standard output and error streams while f runs.
std::string written_to_standard_streams(const std::function<void()>& f) {
  // Output still buffered from before must leave now, or it would land in the sink and be taken
  // for output of f.
  std::fflush(nullptr);
  FILE* sink = std::tmpfile();
  const int saved_out = dup(1), saved_err = dup(2);
  dup2(fileno(sink), 1);
  dup2(fileno(sink), 2);
  f();
  // Flushed while descriptors 1 and 2 still point at the sink; after the restore, buffered output
  // of f would go to the real streams and be missed.
  std::fflush(nullptr);
  dup2(saved_out, 1);
  dup2(saved_err, 2);
  close(saved_out);
  close(saved_err);
  std::string text;
  // The duplicated descriptors share the sink's file offset, which the writes have moved to the
  // end.
  std::rewind(sink);
  // ch is an int so that EOF stays distinct from every byte value.
  for (int ch; (ch = std::fgetc(sink)) != EOF;) text += static_cast<char>(ch);
  std::fclose(sink);
  return text;
}

TEST(error_report, without_a_log_writes_nowhere_and_keeps_the_record_for_a_later_print) {
  tqw w;
  std::snprintf(w.module, sizeof w.module, "tqshare");
  w.line = 321;
  w.status = 4;
  std::snprintf(w.text, sizeof w.text, "read_h: wrong imax_carte 2\n");
  // w.log is left as constructed here. The same record is printed again below, so the silent call
  // must not clear its status or text.
  EXPECT_EQ("", written_to_standard_streams([&] { tqs_print_error(w); }));
  log_capture log;
  w.log = log.stream();
  tqs_print_error(w);
  EXPECT_SAME_TEXT(
      expected_report(4, "data error", "erreur dans les donnees", "read_h: wrong imax_carte 2\n"),
      log.text());
}

TEST(status_texts, are_cut_to_the_buffer_and_always_terminated) {
  char buf[5];
  // With no zero byte left in the buffer, a missing terminator would show in the comparison. Five
  // bytes hold four characters and the terminator, so "data error" becomes "data".
  std::memset(buf, 'X', sizeof buf);
  tqs_translate_into_English(4, buf, sizeof buf);
  EXPECT_STREQ("data", buf);
  tqs_translate_into_French(3, buf, sizeof buf);
  EXPECT_STREQ("erre", buf);
  char big[256];
  tqs_translate_into_French(7, big, sizeof big);
  EXPECT_STREQ("erreur de type numerique", big);
}

TEST_F(context_test, raise_fills_the_record_and_cuts_a_long_text) {
  // 400 characters are more than the record's text holds: 255 are kept, and the mode at the end of
  // the message is lost.
  std::string long_name(400, 'a');
  TQ_RAISE(w, TQ_FILE, "fopen failed: filename %s (mode %s)\n", long_name.c_str(), "r");
  EXPECT_STREQ("tqmc_m", w.module);
  EXPECT_NE(0, w.line);
  EXPECT_EQ(3, w.status);
  EXPECT_EQ(255u, std::strlen(w.text));
  EXPECT_EQ(0, std::strncmp(w.text, "fopen failed: filename aaa", 26));
}

TEST_F(context_test, alloc_of_nothing_is_no_error_and_an_impossible_size_is_status_2) {
  std::vector<double> v(3, 1.0);
  // Asking for zero elements succeeds and still empties the vector, which held three.
  EXPECT_TRUE(TQ_ALLOC(w, v, 0, "x_g->coor"));
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(0, w.status);
  EXPECT_TRUE(TQ_ALLOC(w, v, 4, "x_g->coor"));
  EXPECT_EQ(4u, v.size());
  EXPECT_EQ(0.0, v[3]);
  // 2^61 doubles of 8 bytes make 2^64 bytes, which wraps to 0 in a 64-bit size, so a plain product
  // would look like a tiny request. The failure also drops the four elements held before.
  EXPECT_FALSE(TQ_ALLOC(w, v, 1LL << 61, "x_g->coor"));
  EXPECT_EQ(2, w.status);
  EXPECT_STREQ("malloc failed: x_g->coor[2305843009213693952]\n", w.text);
  EXPECT_TRUE(v.empty());
}

TEST_F(context_test, open_logs_the_dialect_line_and_reports_a_missing_file) {
  w.env.verb = 10;
  // The name is built from the format: "./", "x" and 0 give ./x.0.0.g. The log line is expected
  // although the open fails.
  FILE* f = TQ_OPEN(w, "r", "%s%s.%d.0.g", w.directory, "x", 0);
  EXPECT_EQ(nullptr, f);
  EXPECT_EQ(3, w.status);
  EXPECT_STREQ("fopen failed: filename ./x.0.0.g (mode r): No such file or directory\n", w.text);
  EXPECT_EQ("OPEN-r ./x.0.0.g\n", logged());

  use_dialect(TQ_DIALECT_TQG);
  w.env.verb = 30;
  // Opening for writing creates the file that the read further down needs, so the two blocks
  // cannot be swapped.
  f = TQ_OPEN(w, "w", "%s%s.%d.0.g", w.directory, "x", 0);
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  EXPECT_EQ(0, w.status);
  EXPECT_EQ("open ./x.0.0.g (mode w)\n", logged());

  use_dialect(TQ_DIALECT_TQG);
  // One below the level used above, where this dialect logs its open line; here the log must stay
  // empty.
  w.env.verb = 29;
  f = TQ_OPEN(w, "r", "%s%s.%d.0.g", w.directory, "x", 0);
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  EXPECT_EQ("", logged());
}

void read_whole(tqw& w, FILE* f, std::vector<int>& numbers) {
  tqs_scanner sc;
  if (!tqs_scan_load(w, f, sc)) return;
  int v;
  while (tqs_scan_int(sc, &v)) numbers.push_back(v);
}

// A reader that loads its file, which another process then cuts.
void read_then_cut(tqw& w, FILE* f, std::vector<int>& numbers) {
  tqs_scanner sc;
  // The cut comes after a successful load and before the first number is scanned. It goes through
  // w.filename, which must already name the open file.
  if (!tqs_scan_load(w, f, sc) || truncate(w.filename, 0) != 0) return;
  int v;
  while (tqs_scan_int(sc, &v)) numbers.push_back(v);
}

TEST_F(context_test, an_input_cut_while_it_is_read_is_a_data_error_that_names_it) {
  std::string text;
  // 30000 times 7 characters make 210000 bytes: with pages of 4096 bytes, 51 full ones and 1104
  // bytes more.
  for (int k = 0; k < 30000; ++k) text += "123456 ";  // pages of text, the last one not full
  write_file("x.0.0.g", text);
  std::vector<int> numbers;
  // The reader returns nothing and raises no error about the cut itself, so the failure has to
  // come from the code that runs it.
  EXPECT_FALSE(TQ_READ_PART(w, 0, "g", read_then_cut, numbers));
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("read failed: filename ./x.0.0.g: the file was cut while it was read\n", w.text);
  EXPECT_LT(numbers.size(), 30000u);
  // the next read of a whole file is no longer marked
  write_file("x.0.0.g", text);
  // Reset by hand, so that status 4 from the cut read cannot be taken for a failure of the next
  // one.
  w.status = 0;
  numbers.clear();
  EXPECT_TRUE(TQ_READ_PART(w, 0, "g", read_whole, numbers)) << w.text;
  EXPECT_EQ(30000u, numbers.size());
}

TEST_F(context_test, open_refuses_a_name_that_does_not_fit_the_buffer) {
  // "./", 255 letters and ".0.0.g" make 263 characters. The refusal is status 4, a data error, not
  // the 3 of a failed fopen.
  std::string prefix(255, 'p');
  FILE* f = TQ_OPEN(w, "w", "%s%s.%d.0.g", w.directory, prefix.c_str(), 0);
  EXPECT_EQ(nullptr, f);
  EXPECT_EQ(4, w.status);
  EXPECT_EQ(0, std::strncmp(w.text, "file name too long", 18));
}

void failing_driver(tqw& w) { TQ_RAISE(w, TQ_DATA, "driver failed %d\n", 12); }
// Leaves the record untouched, so the status 2 expected below must be set by tqs_run_program when
// it catches the exception.
void exhausting_driver(tqw&) { throw std::bad_alloc(); }
void quiet_driver(tqw& w) { tqs_log(w, "driver ran\n"); }

TEST_F(context_test, entry_flow_prints_banners_or_the_report_and_gives_the_exit_code) {
  const tqs_program ok = {TQ_DIALECT_TQMC, "BEGIN\n", "END\n", quiet_driver};
  const tqs_program bad = {TQ_DIALECT_TQMC, "BEGIN\n", "END\n", failing_driver};
  const tqs_program oom = {TQ_DIALECT_TQG, "BEGIN\n", "END\n", exhausting_driver};
  const std::string missing = "File tq2d.env not found. Default values will be used.\n";

  tqw a;
  log_capture la;
  EXPECT_EQ(0, tqs_run_program(a, la.stream(), ok));
  EXPECT_EQ("BEGIN\n" + missing + "driver ran\nEND\n", la.text());
  EXPECT_STREQ("./", a.directory);
  EXPECT_EQ(0, a.status);

  tqw b;
  log_capture lb;
  EXPECT_EQ(1, tqs_run_program(b, lb.stream(), bad));
  std::string out = lb.text();
  // Position 0 pins the order: banner, settings message, then the report with nothing between.
  EXPECT_EQ(0u, out.find("BEGIN\n" + missing + "\n!!!!!!!! ERROR !!!!!!!! (begin)\n"));
  EXPECT_NE(std::string::npos, out.find("status 4\n- message in English: data error\n"));
  EXPECT_NE(std::string::npos, out.find("driver failed 12\n!!!!!!!! ERROR !!!!!!!! (end)\n\n"));
  // The closing banner belongs to successful runs alone.
  EXPECT_EQ(std::string::npos, out.find("END"));

  tqw c;
  log_capture lc;
  EXPECT_EQ(1, tqs_run_program(c, lc.stream(), oom));
  EXPECT_EQ(2, c.status);
  EXPECT_EQ(TQ_DIALECT_TQG, c.dialect);

  tqw d;  // without a log the run is silent and still fails
  EXPECT_EQ(1, tqs_run_program(d, nullptr, bad));
}

TEST_F(context_test, program_entries_use_their_own_banners_and_dialects) {
  tqw a;  // tqg in an empty folder: defaults, then no data file to read
  log_capture la;
  EXPECT_EQ(1, tqg_run(a, la.stream()));
  const std::string tqg_out = la.text();
  EXPECT_EQ(0u, tqg_out.find("########## tqg (begin) - create initial files G and HG ##########\n"
                             "File tq2d.env not found. Default values will be used.\n"));
  EXPECT_NE(std::string::npos, tqg_out.find("fopen failed: filename ./x.0.0.data (mode r): "
                                            "No such file or directory\n"));
  // tqmc_run, given the same empty folder, leaves this at 0, so the default depends on the program
  // and not on the missing settings file.
  EXPECT_EQ(1, a.env.rigid);  // tqg's own default
  EXPECT_STREQ("tqg_m", a.module);

  tqw b;  // tqmc in an empty folder: defaults, then no geometry to read
  log_capture lb;
  EXPECT_EQ(1, tqmc_run(b, lb.stream()));
  const std::string out = lb.text();
  EXPECT_EQ(0u, out.find("########## tqmc (begin) - discretize curves ##########\n"
                         "File tq2d.env not found. Default values will be used.\n"));
  // Unlike tqg's message above, this one adds which program writes the missing file, and puts the
  // system's reason in brackets.
  EXPECT_NE(std::string::npos,
            out.find("fopen failed: filename ./x.0.0.g (mode r): x.0.0.g is written by tqg "
                     "(No such file or directory)\n"));
  EXPECT_EQ(0, b.env.rigid);
  EXPECT_STREQ("tqmc_m", b.module);
}
}  // namespace
