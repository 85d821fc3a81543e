/*
 * Tests how settings reach the workspace, from the bytes of a text to the fields of tq_env.
 * Settings texts are read by read_env in a chosen dialect, and the exact log and the resulting
 * fields are compared; print_env turns the whole record into text, so that two records can be
 * compared at once. The tokenizer is checked by running a stream reader and an in-memory reader
 * over the same text and requiring equal tokens, line numbers and lines. Command-line settings are
 * tested last: they go through wrapped_read_env after the file, and a bad value there is an error
 * where the file gives only a warning.
 */
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "test_support.h"

namespace {

using settings_test = workspace_test;

// Reads content as a settings file in dialect d; returns the log.
std::string read_settings(tqw& w, log_capture& log, tq_dialect d, const std::string& content) {
  // The assignment clears everything an earlier read left in w, so it has to come before the log
  // and the dialect are set. The dialect in turn is set before init_env and read_env, which both
  // work on w.
  w = tqw();
  w.log = log.stream();
  w.dialect = d;
  init_env(w);
  // A caller may pass the same capture twice; clearing here makes the returned text that of this
  // read_env alone.
  log.clear();
  FILE* f = stream_of(content);
  read_env(w, f);
  std::fclose(f);
  return log.text();
}

// Prints the record into a capture of its own, so the caller's log gets nothing from it. The saved
// stream is put back before the local capture goes out of scope; otherwise w.log would be left on
// a stream that is gone.
std::string printed(tqw& w) {
  log_capture log;
  FILE* saved = w.log;
  w.log = log.stream();
  print_env(w);
  w.log = saved;
  return log.text();
}

// The record of a workspace that has read no settings at all, used as the reference for reads that
// must change nothing.
std::string default_record(tq_dialect d) {
  tqw w;
  w.dialect = d;
  init_env(w);
  return printed(w);
}

TEST(settings, default_records_print_in_each_dialect_order_and_names) {
  EXPECT_SAME_TEXT(read_file(data_path("settings/tqmc_defaults.txt")),
                   default_record(TQ_DIALECT_TQMC));
  EXPECT_SAME_TEXT(read_file(data_path("settings/tqg_defaults.txt")),
                   default_record(TQ_DIALECT_TQG));
  // tqsmo prints tqmc's record and its own tolerance after the reals
  std::string tqsmo = read_file(data_path("settings/tqmc_defaults.txt"));
  // The position found is the newline in front of the character settings, so the new line becomes
  // the last of the reals. If the marker were not in the data file, find would give npos and
  // insert would throw, failing the test.
  tqsmo.insert(tqsmo.find("\n-- char"), "smo_tolerance   0.0001\n");
  EXPECT_SAME_TEXT(tqsmo, default_record(TQ_DIALECT_TQSMO));
}

// The log and record of tqmc are taken first and serve as the reference for the other two
// dialects. The same w and log serve all three reads, which works because read_settings resets
// both.
TEST(settings, the_viewer_and_the_exporter_read_settings_as_tqmc_does) {
  // at verb 100 tqmc warns of a keyword it lacks and prints the record
  const std::string file = "verb 100\nmetric_interpol 2\nsmo_tolerance 1e-3\nhcorner 1\n";
  log_capture log;
  tqw w;
  const std::string tqmc_log = read_settings(w, log, TQ_DIALECT_TQMC, file);
  const std::string tqmc_record = printed(w);
  // Shows that the reference log really holds a warning; two empty logs would also compare equal.
  ASSERT_NE(std::string::npos, tqmc_log.find("smo_tolerance")) << tqmc_log;
  for (tq_dialect d : {TQ_DIALECT_TQVIEW, TQ_DIALECT_TQEXPORT}) {
    SCOPED_TRACE(d);
    EXPECT_SAME_TEXT(tqmc_log, read_settings(w, log, d, file));
    EXPECT_SAME_TEXT(tqmc_record, printed(w));
    EXPECT_EQ(16, tqs_real_digits(d));
  }
}

// One settings text with the dialect that reads it and all that must come of it. The log is
// compared whole, so an extra warning fails a row as surely as a lost one.
struct read_case {
  const char* name;
  tq_dialect dialect;
  std::string content;
  std::string log;  // exact log of read_env
  // Left null when the log alone is the result. The loop tests it before calling, since calling an
  // empty std::function throws.
  std::function<void(const tq_env&)> check;
};

TEST(settings, read_env_cases) {
  const tq_dialect MC = TQ_DIALECT_TQMC, G = TQ_DIALECT_TQG;
  // 7 + 260 = 267 characters before the newline, past the 255 that the prefix field keeps.
  const std::string split_line = "prefix " + std::string(260, 'a') + "\n";
  // Order within a content matters: the verbosity in force when a line is reached decides what is
  // logged for it. With verb=100 first, foo gives two messages; with foo first, it gives only the
  // general one.
  const read_case cases[] = {
      {"empty file keeps the defaults", MC, "", "", [](const tq_env& e) { EXPECT_EQ(0, e.verb); }},
      {"comment lines of every kind", MC, "# a 1\n// verb 3\n-- verb 4\n! verb 5\n \t \n\r\n", "",
       [](const tq_env& e) { EXPECT_EQ(0, e.verb); }},
      {"= and tabs are blanks", MC, "verb=20\ngeom\t7\nadapt = 2 # trailing comment\n", "",
       [](const tq_env& e) {
         // A text may write a setting as verb=20, with a tab, or with blanks around the sign; all
         // three reach their fields.
         EXPECT_EQ(20, e.verb);
         EXPECT_EQ(7, e.geom);
         EXPECT_EQ(2, e.adapt);
       }},
      {"unknown keyword after verb 100 is reported, and warned about at any verb", MC,
       "verb=100\nfoo 1\n",
       "read_env: warning, unknown keyword 'foo'\n"
       "Warning: tq2d.env: unknown keyword 'foo' (did you mean 'box'?)\n",
       nullptr},
      {"unknown keyword before the verb line is only warned about", MC, "foo 1\nverb=100\n",
       "Warning: tq2d.env: unknown keyword 'foo' (did you mean 'box'?)\n",
       [](const tq_env& e) { EXPECT_EQ(100, e.verb); }},
      {"unknown keyword below verb 100 is only warned about", MC, "verb 99\nfoo 1\n",
       "Warning: tq2d.env: unknown keyword 'foo' (did you mean 'box'?)\n", nullptr},
      {"a keyword of another program of the suite is no surprise", MC,
       "smo_tolerance 1e-5\ngradation_flag 1\npartbase x\n", "", nullptr},
      {"a misspelt keyword is named with the closest one", MC, "elemnt q1.1\n",
       "Warning: tq2d.env: unknown keyword 'elemnt' (did you mean 'element'?)\n",
       [](const tq_env& e) { EXPECT_STREQ("p1", e.element); }},
      {"keywords accepted without effect", MC,
       "verb 100\ndiffuse 1\nestim 1\nhessmo 1\nwrite 1\neps 1\nhcorner 1\nmechanical_carac 1\n"
       "npg 1\nwriteerror 1\n",
       "", nullptr},
      {"keywords are case sensitive", MC, "verb 100\nVERB 3\nverbose 2\n",
       "read_env: warning, unknown keyword 'VERB'\n"
       "Warning: tq2d.env: unknown keyword 'VERB' (did you mean 'verb'?)\n"
       "read_env: warning, unknown keyword 'verbose'\n"
       "Warning: tq2d.env: unknown keyword 'verbose' (did you mean 'verb'?)\n",
       [](const tq_env& e) { EXPECT_EQ(100, e.verb); }},
      {"aliases set their fields", MC, "refs 3\nshockmax 2.5\npref p1\nbase mycase\n", "",
       [](const tq_env& e) {
         // Here pref and base both set the prefix, and the later line wins: p1, then mycase. The
         // neighbouring part_base keeps its default, which shows that base does not touch it.
         EXPECT_EQ(3, e.is);
         EXPECT_EQ(2.5, e.gradation);
         EXPECT_STREQ("mycase", e.prefix);
         EXPECT_STREQ("part", e.part_base);
       }},
      {"periodic sets the values it is given", MC, "periodic 1 1 1\nperiodic 3 5\n", "",
       [](const tq_env& e) {
         // The second line gives two numbers only, so the third value stays at the 1 of the first
         // line.
         EXPECT_EQ(3, e.periodic[0]);
         EXPECT_EQ(5, e.periodic[1]);
         EXPECT_EQ(1, e.periodic[2]);
       }},
      {"a value that does not convert leaves the field", MC,
       "hmin 0.25\nhmin abc\nhmax 2\nhmax\ngeom 4\ngeom x1\nadapt 99999999999\n",
       "Warning: tq2d.env: hmin: 'abc' is not a finite number; hmin keeps its value\n"
       "Warning: tq2d.env: hmax: '' is not a finite number; hmax keeps its value\n"
       "Warning: tq2d.env: geom: 'x1' is not a whole number; geom keeps its value\n"
       "Warning: tq2d.env: adapt: '99999999999' is not a whole number; adapt keeps its value\n",
       [](const tq_env& e) {
         // Each of the first three fields gets a good value before the bad one, so keeping the
         // value differs from falling back to the default. The number given for adapt has eleven
         // digits, beyond a 32-bit int, and is refused rather than wrapped or clamped.
         EXPECT_EQ(0.25, e.hmin);
         EXPECT_EQ(2.0, e.hmax);
         EXPECT_EQ(4, e.geom);
         EXPECT_EQ(0, e.adapt);
       }},
      {"conversion stops at the first character that does not fit", MC,
       "hmin 0.5e-2xyz\ngeom 12abc\nhmax +3.\nmemory -7 8\n", "",
       [](const tq_env& e) {
         // The leading part that converts is used: 0.5e-2xyz gives 0.005 and 12abc gives 12. The
         // command line is stricter and refuses geom=3x.
         EXPECT_EQ(0.005, e.hmin);
         EXPECT_EQ(12, e.geom);
         EXPECT_EQ(3.0, e.hmax);
         EXPECT_EQ(-7, e.memory);
       }},
      {"a comment marker inside a value cuts it", MC, "prefix a--b\ntool t#x\nelement q2!0\n",
       "Warning: tq2d.env: element: 'q2' is not an element kind (p1, p2, q1.0, q1.1, q2.0, q2.1)\n",
       [](const tq_env& e) {
         // The markers act without a blank in front: a--b leaves a, and q2!0 leaves q2. What is
         // left of the element is no known kind, so it is warned about, yet still stored.
         EXPECT_STREQ("a", e.prefix);
         EXPECT_STREQ("t", e.tool);
         EXPECT_STREQ("q2", e.element);
       }},
      {"a text value is its first word, cut to the field", MC,
       "prefix   two words\nelement q1.1extra\nelement_mc q3.0\n",
       "Warning: tq2d.env: element: 'q1.1extra' is not an element kind "
       "(p1, p2, q1.0, q1.1, q2.0, q2.1)\n",
       [](const tq_env& e) {
         // The field for the element keeps 7 characters: q1.1extra is stored as q1.1ext, while the
         // warning quotes the whole word.
         EXPECT_STREQ("two", e.prefix);
         EXPECT_STREQ("q1.1ext", e.element);
         EXPECT_STREQ("p1", e.element_bms);   // the next field is untouched
         EXPECT_STREQ("q3.0", e.element_mc);  // printed only: any word
       }},
      {"an element that is no kind is warned about at every verbosity and kept", MC,
       "element p2\nelement  P1  \nelement\n",
       "Warning: tq2d.env: element: 'P1' is not an element kind (p1, p2, q1.0, q1.1, q2.0, q2.1)\n",
       [](const tq_env& e) { EXPECT_STREQ("P1", e.element); }},
      {"tqg warns about it after echoing the line", G, "verb 30\nelement tri3\n",
       "verb 30\nelement tri3\n"
       "Warning: tq2d.env: element: 'tri3' is not an element kind "
       "(p1, p2, q1.0, q1.1, q2.0, q2.1)\n\n",
       [](const tq_env& e) { EXPECT_STREQ("tri3", e.element); }},
      {"a line longer than 255 characters is read whole", MC,
       "verb 100\n" + split_line + "geom 4\n", "",
       [](const tq_env& e) {
         // The empty log matters as much as the field. Were the line read in pieces, its tail of
         // letters would be taken for a keyword and reported at verb 100.
         EXPECT_EQ(std::string(255, 'a'), e.prefix);  // cut to its field
         EXPECT_EQ(4, e.geom);
       }},
      {"old Mac line ends", MC, "geom 2\rverb 0\radapt 3\r", "",
       [](const tq_env& e) {
         // A carriage return alone ends a line; otherwise the three settings would run together
         // and adapt would stay 0.
         EXPECT_EQ(2, e.geom);
         EXPECT_EQ(3, e.adapt);
       }},
      {"a byte-order mark is skipped", MC, "\xef\xbb\xbfgeom 5\r\n", "",
       [](const tq_env& e) { EXPECT_EQ(5, e.geom); }},
      {"later lines overwrite earlier ones", MC, "geom 1\ngeom 2\n", "",
       [](const tq_env& e) { EXPECT_EQ(2, e.geom); }},
      {"tqmc knows its own text names only", MC,
       "verb 100\npart_base pb\npartbase x\ntoolbase y\nngp 3\nusersizemap 1\nhphydef 0.5\n"
       "gradation_flag 1\n",
       "read_env: warning, unknown keyword 'partbase'\n"
       "read_env: warning, unknown keyword 'toolbase'\n"
       "read_env: warning, unknown keyword 'gradation_flag'\n",
       [](const tq_env& e) {
         // The spelling with the underscore is tqmc's own and sets the field; partbase without it
         // changes nothing. The refused names get the verbose message but no suggestion, since
         // other programs of the suite know them.
         EXPECT_STREQ("pb", e.part_base);
         EXPECT_EQ(3, e.ngp);
         EXPECT_EQ(1, e.usersizemap);
         EXPECT_EQ(0.5, e.hphydef);
       }},
      {"tqg echoes lines and warns from verb 30", G,
       "verb 30\nfoo 1\npartbase pb\nngp 2\nhcorner 1\neps 1\n",
       "verb 30\nfoo 1\nread_env: warning, unknown keyword 'foo'\n"
       "Warning: tq2d.env: unknown keyword 'foo' (did you mean 'box'?)\npartbase pb\nngp 2\n"
       "read_env: warning, unknown keyword 'ngp'\nhcorner 1\n"
       "read_env: warning, unknown keyword 'hcorner'\neps 1\n\n",
       [](const tq_env& e) {
         // In this dialect partbase does set part_base, while ngp is unknown and stays at its
         // default of 1. The echo starts with the verb line itself, so the threshold of 30 is
         // tested once that line has taken effect, and an empty line closes the echo.
         EXPECT_STREQ("pb", e.part_base);
         EXPECT_EQ(1, e.ngp);
       }},
      {"tqg echoes the value as it stands", G, "verb 100\ngeom   3 # c\n",
       "verb 100\ngeom   3 \n\n", [](const tq_env& e) { EXPECT_EQ(3, e.geom); }},
      {"tqg only warns below verb 30", G, "foo 1\nverb 29\nbar 2\n",
       "Warning: tq2d.env: unknown keyword 'foo' (did you mean 'box'?)\n"
       "Warning: tq2d.env: unknown keyword 'bar' (did you mean 'bg'?)\n",
       nullptr},
      {"values that are not finite numbers keep the field", MC,
       "hmax 0.5\nhmax inf\nangle_geom nan\nverb abc\n",
       "Warning: tq2d.env: hmax: 'inf' is not a finite number; hmax keeps its value\n"
       "Warning: tq2d.env: angle_geom: 'nan' is not a finite number; angle_geom keeps its value\n"
       "Warning: tq2d.env: verb: 'abc' is not a whole number; verb keeps its value\n",
       [](const tq_env& e) {
         // C's number conversion accepts inf and nan as text, so a separate test for finite values
         // is what keeps them out of the fields. The three values here are one set earlier in the
         // text and two defaults.
         EXPECT_EQ(0.5, e.hmax);
         EXPECT_EQ(8.0, e.angle_geom);
         EXPECT_EQ(0, e.verb);
       }},
      {"tqg element q forces rigid 0", G, "element q1.0\nrigid 1\n", "",
       [](const tq_env& e) {
         // The line rigid 1 comes after the element and still loses, so the rule is applied once
         // the whole text has been read, not when the element line is met.
         EXPECT_STREQ("q1.0", e.element);
         EXPECT_EQ(0, e.rigid);
       }},
      {"tqsmo has a sampling tolerance of its own", TQ_DIALECT_TQSMO,
       "verb 100\nsmo_tolerance 1e-3\npartbase x\n",
       "read_env: warning, unknown keyword 'partbase'\n",
       [](const tq_env& e) { EXPECT_EQ(1e-3, e.smo_tolerance); }},
      {"tqmc does not know it", MC, "verb 100\nsmo_tolerance 1e-3\n",
       "read_env: warning, unknown keyword 'smo_tolerance'\n",
       [](const tq_env& e) { EXPECT_EQ(1e-4, e.smo_tolerance); }},
      {"tqg element p keeps rigid", G, "element p2\n", "",
       [](const tq_env& e) { EXPECT_EQ(1, e.rigid); }},
      {"tqmc element q leaves rigid alone", MC, "rigid 1\nelement q1.0\n", "",
       [](const tq_env& e) { EXPECT_EQ(1, e.rigid); }},
      {"tqg empty file at the end still applies the element rule", G, "", "",
       [](const tq_env& e) { EXPECT_EQ(1, e.rigid); }},
  };
  // Each row gets a fresh workspace and capture. Status must stay 0 in all of them: a bad setting
  // in the file is only a warning and does not stop the program.
  for (const read_case& c : cases) {
    SCOPED_TRACE(c.name);
    tqw w;
    log_capture log;
    EXPECT_EQ(c.log, read_settings(w, log, c.dialect, c.content));
    EXPECT_EQ(0, w.status);
    if (c.check) c.check(w.env);
  }
}

// Bounds the log for texts that are huge, repetitive or full of control characters. Keywords are
// shown up to 80 characters and values in warnings up to 40, and each sort of warning stops after
// 20 lines, with a count of the rest.
TEST(settings, bulk_and_hostile_lines_give_short_warnings) {
  const tq_dialect MC = TQ_DIALECT_TQMC, G = TQ_DIALECT_TQG;
  std::string many_unknown, many_not_numbers, many_suite_keywords;
  // The three counts lie past the limit of 20 by different amounts, 25, 21 and 22, so the closing
  // lines must say 5, 1 and 2 more.
  for (int k = 0; k < 25; ++k) many_unknown += "verbx " + std::to_string(k) + "\n";
  for (int k = 0; k < 21; ++k) many_not_numbers += "hmin x" + std::to_string(k) + "\n";
  // This keyword belongs to another program, so tqmc passes it silently at low verbosity; the row
  // that uses it puts verb 100 first to get the messages counted.
  for (int k = 0; k < 22; ++k) many_suite_keywords += "partbase 1\n";
  std::string first_unknown, first_not_numbers, first_suite_keywords;
  // The warning for an unknown keyword does not show the value, so its 20 lines are identical. The
  // one for hmin quotes it, from x0 to x19, which also shows that the first values are kept rather
  // than the last.
  for (int k = 0; k < 20; ++k) {
    first_unknown += "Warning: tq2d.env: unknown keyword 'verbx' (did you mean 'verb'?)\n";
    first_not_numbers += "Warning: tq2d.env: hmin: 'x" + std::to_string(k) +
                         "' is not a finite number; hmin keeps its value\n";
    first_suite_keywords += "read_env: warning, unknown keyword 'partbase'\n";
  }
  // 10 << 20 is 10485760 characters, all one word.
  const std::string huge(10 << 20, 'k');
  // The suggestion depends on length: metric_interpol has 15 characters, so a word of 15 + 15 = 30
  // still gets one and a word of 31 gets none. An escape character is printed as the four
  // characters \x1b, so a settings file cannot send commands to the terminal that shows the log.
  const struct {
    const char* name;
    tq_dialect dialect;
    std::string content;
    std::string log;
  } rows[] = {
      {"a keyword of 10 MB is cut and gets no suggestion", MC, huge + " 1\n",
       "Warning: tq2d.env: unknown keyword '" + std::string(80, 'k') + "...'\n"},
      {"a word twice as long as the longest keyword still gets one", MC,
       "metric_interpol" + std::string(15, 'x') + " 1\n",
       "Warning: tq2d.env: unknown keyword 'metric_interpol" + std::string(15, 'x') +
           "' (did you mean 'metric_interpol'?)\n"},
      {"one character more gets none", MC, "metric_interpol" + std::string(16, 'x') + " 1\n",
       "Warning: tq2d.env: unknown keyword 'metric_interpol" + std::string(16, 'x') + "'\n"},
      {"unknown keywords past 20 are counted", MC, many_unknown,
       first_unknown + "Warning: tq2d.env: 5 more unknown keywords are not shown\n"},
      {"values that are not numbers past 20 are counted", MC, many_not_numbers,
       first_not_numbers + "Warning: tq2d.env: 1 more values that are not numbers are not shown\n"},
      {"the verbose warning of another program's keyword counts too", MC,
       "verb 100\n" + many_suite_keywords,
       first_suite_keywords + "Warning: tq2d.env: 2 more unknown keywords are not shown\n"},
      {"an escape sequence in a keyword", MC, "verb\x1b[2J 1\n",
       "Warning: tq2d.env: unknown keyword 'verb\\x1b[2J' (did you mean 'verb'?)\n"},
      {"an escape sequence in a value", MC, "hmin \x1b[2J\n",
       "Warning: tq2d.env: hmin: '\\x1b[2J' is not a finite number; hmin keeps its value\n"},
      {"a long value shows 40 characters", MC, "geom " + std::string(50, 'g') + "\n",
       "Warning: tq2d.env: geom: '" + std::string(40, 'g') +
           "...' is not a whole number; geom keeps its value\n"},
      {"the echo of tqg shows lines escaped and cut", G,
       "verb 30\nprefix a\x1b[2Jb\nprefix " + std::string(90, 'p') + "\n",
       "verb 30\nprefix a\\x1b[2Jb\nprefix " + std::string(80, 'p') + "...\n\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    tqw w;
    log_capture log;
    EXPECT_SAME_TEXT(r.log, read_settings(w, log, r.dialect, r.content));
  }
}

// Compares the whole printed record, which covers fields that no single case looks at.
TEST(settings, an_empty_file_leaves_every_default) {
  for (tq_dialect d : {TQ_DIALECT_TQMC, TQ_DIALECT_TQG}) {
    tqw w;
    log_capture log;
    read_settings(w, log, d, "# only a comment\n");
    EXPECT_EQ(default_record(d), printed(w));
  }
}

// A missing file is not an error: the status stays 0, although the text of the failed open remains
// in w.text. Callers must therefore go by the status and not by whether there is a text.
TEST_F(settings_test, a_missing_file_is_reported_and_the_defaults_kept) {
  wrapped_read_env(w);
  EXPECT_EQ("File tq2d.env not found. Default values will be used.\n", logged());
  EXPECT_EQ(0, w.status);
  EXPECT_STREQ("fopen failed: filename ./tq2d.env (mode r): No such file or directory\n", w.text);
  EXPECT_EQ(default_record(TQ_DIALECT_TQMC), printed(w));
}

// Takes the values on both sides of each threshold: 99 and 100 for tqmc, 69 and 70 for tqg. The
// verbosity comes from the file itself, so the decision to print is made after the reading.
TEST_F(settings_test, the_record_is_printed_at_each_dialect_threshold) {
  struct row {
    tq_dialect d;
    int verb;
    bool printed;
  };
  const row rows[] = {{TQ_DIALECT_TQMC, 99, false},
                      {TQ_DIALECT_TQMC, 100, true},
                      {TQ_DIALECT_TQG, 69, false},
                      {TQ_DIALECT_TQG, 70, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.verb);
    use_dialect(r.d);
    write_file("tq2d.env", "verb " + std::to_string(r.verb) + "\n");
    wrapped_read_env(w);
    std::string log = logged();
    EXPECT_EQ(r.printed, log.find("\nTQ2D: environment variables\n") != std::string::npos) << log;
  }
}

// The tokens of content read from a stream by fget_token, each with the
// length of its C string, its line number and the line it leaves
// ("token@length@number@line|"), up to the second "<EOF>".
std::string stream_tokens(const std::string& content) {
  // The position starts at -1, before any line has been read, and fget_token carries it from call
  // to call together with the line.
  FILE* f = stream_of(content);
  std::string line, token, out;
  int pos = -1, number = 0;
  // Going on to a second end mark in a row shows that the end is repeated when asked for again.
  // The cap of 400 calls stops a reader that never reaches the end, so a fault shows as a
  // difference instead of a hang.
  for (int i = 0, eofs = 0; i < 400 && eofs < 2; ++i) {
    fget_token(f, line, token, &pos, &number);
    // The length is that of the C string, which ends at the first NUL: a token A, NUL, B has 3
    // characters but gives 1 here.
    out += token + "@" + std::to_string(std::strlen(token.c_str())) + "@" + std::to_string(number) +
           "@" + line + "|";
    eofs = token == "<EOF>" ? eofs + 1 : 0;
  }
  std::fclose(f);
  return out;
}

// The same from a token source over the text held whole.
std::string text_tokens(const std::string& content) {
  // The source points into content and needs it alive and unchanged while tokens are taken; the
  // stream version has its own line buffer instead.
  tqs_token_source src;
  src.text = content.data();
  src.size = content.size();
  std::string out;
  for (int i = 0, eofs = 0; i < 400 && eofs < 2; ++i) {
    const std::string token(tqs_next_token(src));
    // c_size stands where the stream version has strlen, so it too must stop at a NUL inside the
    // token.
    out += token + "@" + std::to_string(src.c_size) + "@" + std::to_string(src.number) + "@" +
           tqs_token_line(src) + "|";
    eofs = token == "<EOF>" ? eofs + 1 : 0;
  }
  return out;
}

// The tokens of content joined by '|', up to the second "<EOF>"; the token
// source must give the stream's tokens, line numbers and lines.
std::string tokens_of(const std::string& content) {
  // Both readers are compared on the full form, so each table that uses this function tests the
  // two at once and needs to list only the tokens.
  const std::string expected = stream_tokens(content);
  EXPECT_EQ(expected, text_tokens(content));
  std::string out;
  // Keeps what is before the first @ of each entry and skips to the bar that closes it:
  // last@4@1@last| gives last|. The contents in the tables must therefore have no @ or bar of
  // their own, or an entry would be cut in the wrong place.
  for (size_t at = 0; at < expected.size();) {  // the tokens alone
    const size_t mark = expected.find('@', at), bar = expected.find('|', mark);
    out += expected.substr(at, mark - at) + "|";
    at = bar + 1;
  }
  return out;
}

TEST(tokenizer, splits_on_blanks_and_semicolons_across_lines) {
  struct row {
    const char* content;
    const char* tokens;
  };
  // A semicolon ends the token in front of it and begins the next one, which then runs on to a
  // blank or another semicolon. So A;B gives A and ;B, while S;; gives S and two single
  // semicolons. An equals sign is a blank and gives no token.
  const row rows[] = {
      {"A;B C\n", "A|;B|C|<EOF>|<EOF>|"},
      {"A ; B\n", "A|;|B|<EOF>|<EOF>|"},
      {"", "<EOF>|<EOF>|"},
      {"  P1 = 1.5 # comment\n\n// x\n\tP2;\n", "P1|1.5|P2|;|<EOF>|<EOF>|"},
      {"S;;\n", "S|;|;|<EOF>|<EOF>|"},
      {"last", "last|<EOF>|<EOF>|"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.content);
    EXPECT_EQ(r.tokens, tokens_of(r.content));
  }
}

TEST(tokenizer, reads_whole_tokens_of_lines_of_any_length_and_every_line_end) {
  struct row {
    const char* name;
    std::string content;
    std::string tokens;
  };
  std::string long_line, long_tokens;
  for (int k = 0; k < 100; ++k) {  // 100 names on a line of about 1000 characters
    long_line += "   NAME_" + std::to_string(k);
    long_tokens += "NAME_" + std::to_string(k) + "|";
  }
  // The mark is dropped only when whole and at the very start of the text; its bytes anywhere else
  // belong to a token. The literals are split after the mark because A and B are hexadecimal
  // digits and would be taken into the escape. The row with a NUL passes explicit lengths, 6 and
  // 18, since a string built from a plain literal would stop at the NUL.
  const row rows[] = {
      {"a long name", "CORNER_CC_WITH_A_VERY_LONG_NAME xy\n",
       "CORNER_CC_WITH_A_VERY_LONG_NAME|xy|<EOF>|<EOF>|"},
      {"old Mac line ends", "A B\rC\rD;\r", "A|B|C|D|;|<EOF>|<EOF>|"},
      {"Windows line ends", "A B\r\nC\r\n", "A|B|C|<EOF>|<EOF>|"},
      {"a byte-order mark",
       "\xef\xbb\xbf"
       "A B\n",
       "A|B|<EOF>|<EOF>|"},
      {"a comment past character 255",
       std::string(300, ' ') + "X # " + std::string(300, 'c') + " Y\n", "X|<EOF>|<EOF>|"},
      {"a mark that is not a byte-order mark",
       "\xef\xbb"
       "A\n\xef\xbb\xbf"
       "B\n",
       "\xef\xbb"
       "A|\xef\xbb\xbf"
       "B|<EOF>|<EOF>|"},
      {"a first byte of a mark alone", "\xef", "\xef|<EOF>|<EOF>|"},
      {"empty lines of every end", "\n\r\r\n\n\rA\r\r\nB", "A|B|<EOF>|<EOF>|"},
      {"a NUL inside a line", std::string("A\0B C\n", 6), std::string("A\0B|C|<EOF>|<EOF>|", 18)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.tokens, tokens_of(r.content));
  }
  // Reads the long line once more with the line-number argument left out, a form of the call that
  // other tests here use too.
  FILE* f = stream_of(long_line + "\n");
  std::string line, token, out;
  int pos = -1;
  for (fget_token(f, line, token, &pos); token != "<EOF>"; fget_token(f, line, token, &pos))
    out += token + "|";
  std::fclose(f);
  EXPECT_EQ(long_tokens, out);
}

TEST(tokenizer, a_text_held_whole_gives_the_stream_tokens_lines_and_numbers) {
  // random texts of the characters that end, split or comment a line, a
  // byte-order mark's bytes and plain letters: every cut and mix of them
  static const char kAlphabet[] = {' ',  '\t', '=',    ';',    '#',    '!', '/', '-', '\n',
                                   '\r', '\0', '\xef', '\xbb', '\xbf', 'a', 'b', '.', ','};
  // The seed is fixed and the raw output of mt19937 is laid down by the standard, so a failing
  // text comes back on every run and platform.
  std::mt19937 rng(12345);
  for (int n = 0; n < 3000; ++n) {
    // Lengths run from 0 to 23, so the empty text is among them.
    std::string content(rng() % 24, ' ');
    // The alphabet is a brace list without a closing NUL, so sizeof is exactly the number of
    // characters to choose from; the NUL in the list is a deliberate entry.
    for (char& c : content) c = kAlphabet[rng() % sizeof kAlphabet];
    // Three given bytes in the right order at the start would rarely come up by chance, so every
    // seventh text, 429 of the 3000, gets a whole mark.
    if (n % 7 == 0) content.insert(0, "\xef\xbb\xbf");
    // Stops at the first difference and prints the text with its control characters made visible.
    ASSERT_EQ(stream_tokens(content), text_tokens(content)) << testing::PrintToString(content);
  }
}

// The end is a lasting state: each further call gives the end mark again and leaves the line
// empty, so callers may ask more than once.
TEST(tokenizer, never_reads_past_the_line_after_the_end) {
  FILE* f = stream_of("A\n");
  std::string line, token;
  int pos = -1;
  fget_token(f, line, token, &pos);
  EXPECT_EQ("A", token);
  for (int i = 0; i < 3; ++i) {
    fget_token(f, line, token, &pos);
    EXPECT_EQ("<EOF>", token);
    EXPECT_EQ("", line);
  }
  // a position left beyond the line by the caller is not followed
  pos = 200;
  fget_token(f, line, token, &pos);
  EXPECT_EQ("<EOF>", token);
  std::fclose(f);
}

// The positions are offsets into line, and the key reads as a C string because the one blank after
// it has become its terminator. Further blanks stay with the value: three after hmin leave two in
// front of 0.1. A key with no value gets the position of the empty end, and false is returned only
// when no line is left.
TEST(tokenizer, key_and_value_positions) {
  FILE* f = stream_of("  hmin   0.1\nverb\n");
  std::string line;
  int key, value;
  ASSERT_TRUE(fgetkeyval(f, line, &key, &value));
  EXPECT_STREQ("hmin", line.c_str() + key);
  EXPECT_STREQ("  0.1", line.c_str() + value);
  ASSERT_TRUE(fgetkeyval(f, line, &key, &value));
  EXPECT_STREQ("verb", line.c_str() + key);
  EXPECT_STREQ("", line.c_str() + value);
  EXPECT_FALSE(fgetkeyval(f, line, &key, &value));
  std::fclose(f);
}
}  // namespace

namespace {
TEST(command_line, flags_settings_help_version_and_unknown_arguments) {
  struct row {
    std::vector<const char*> args;
    // -1 means go on with the run; 0 and 1 are the exit codes after help or version and after an
    // error.
    int code;
    size_t overrides;
    const char* out;  // the start of standard output (code 0) or standard error (code 1)
  };
  bool flag = false;
  // The flag is written through the pointer. Only the second row gives it and nothing resets it,
  // so the check after the loop shows that this row set it.
  const tqs_flag flags[] = {{"--flag", &flag}};
  // A value may hold blanks when it is one argument, so periodic=1 2 0 counts as a single override
  // and the second row has two. File names are taken apart from the right: run/wing.0.3.mc gives
  // the prefix run/wing with its folder, geom 0 and adapt 3, and for wing.2.0.g the advice leaves
  // adapt out.
  const row rows[] = {
      {{"prog"}, -1, 0, ""},
      {{"prog", "geom=3", "periodic=1 2 0", "--flag"}, -1, 2, ""},
      {{"prog", "--help"}, 0, 0, "usage text\n"},
      {{"prog", "--version"}, 0, 0, "prog " TQ_VERSION "\n"},
      {{"prog", "--bogus"}, 1, 0, "prog: unknown argument '--bogus'\n\nusage text\n"},
      {{"prog", "geom"}, 1, 0, "prog: unknown argument 'geom'"},
      {{"prog", "=3"}, 1, 0, "prog: unknown argument '=3'"},
      {{"prog", "-\x1b[2J"}, 1, 0, "prog: unknown argument '-\\x1b[2J'\n"},
      // a setting written as an option, a file name: what was meant
      {{"prog", "--verb=20"},
       1,
       0,
       "prog: unknown argument '--verb=20' (did you mean 'verb=20'?)\n"},
      {{"prog", "bracket.data"},
       1,
       0,
       "prog: unknown argument 'bracket.data': the programs take no file names; the data file is "
       "<prefix>.<geom>.0.data in the working folder (x.0.0.data by default): rename "
       "bracket.data to bracket.0.0.data and run with prefix=bracket (and geom=N for "
       "bracket.N.0.data)\n"},
      {{"prog", "wing.2.0.g"},
       1,
       0,
       "prog: unknown argument 'wing.2.0.g': the programs take no file names; the settings name "
       "the files (<prefix>.<geom>.<adapt>.<kind>): run with prefix=wing geom=2\n"},
      {{"prog", "run/wing.0.3.mc"},
       1,
       0,
       "prog: unknown argument 'run/wing.0.3.mc': the programs "
       "take no file names; the settings name the files (<prefix>.<geom>.<adapt>.<kind>): run with "
       "prefix=run/wing geom=0 adapt=3\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args.back());
    std::vector<char*> argv;
    // The cast gives the char** form of main's argv. The strings are literals, so tqs_command_line
    // may read them but must not write to them.
    for (const char* a : r.args) argv.push_back(const_cast<char*>(a));
    tqs_overrides overrides;
    log_capture out, err;
    EXPECT_EQ(r.code,
              tqs_command_line(static_cast<int>(argv.size()), argv.data(), "prog", "usage text\n",
                               flags, 1, overrides, out.stream(), err.stream()));
    EXPECT_EQ(r.overrides, overrides.size());
    // Finding the text at 0 means the output starts with it, so a row need not repeat the whole
    // usage text. For the rows with code -1 the text is empty and matches whatever was printed.
    EXPECT_EQ(0u, (r.code == 1 ? err.text() : out.text()).find(r.out));
  }
  EXPECT_TRUE(flag);
}

// periodic on the command line reads as in tq2d.env: the first three
// numbers act, and a warning says that the rest is ignored.
TEST_F(settings_test, periodic_on_the_command_line_takes_its_first_pair_and_warns_of_the_rest) {
  use_dialect(TQ_DIALECT_TQMC);
  wrapped_read_env(w, {{"periodic", "4 6 0 1 5 0"}});
  EXPECT_EQ(0, w.status) << w.text;
  EXPECT_EQ(4, w.env.periodic[0]);
  EXPECT_EQ(6, w.env.periodic[1]);
  EXPECT_EQ(0, w.env.periodic[2]);
  EXPECT_NE(std::string::npos,
            logged().find("Warning: command line: periodic=4 6 0 1 5 0: only the first three "
                          "numbers act (one pair of curves); '1 5 0' is ignored\n"))
      << logged();
  // The log grows over both reads, so the second search starts where the first read ended;
  // otherwise it would find the earlier warning.
  const size_t before = logged().size();
  wrapped_read_env(w, {{"periodic", "1 2 1"}});  // three numbers: nothing to say
  EXPECT_EQ(std::string::npos, logged().find("Warning", before)) << logged();
}

// The same mistakes that are warnings in the file set status 4 here, with one line of error that
// quotes the argument. The field keeps its default in that case.
TEST_F(settings_test, command_line_settings_override_the_file_with_the_same_checks) {
  struct row {
    tq_dialect dialect;
    std::string key, value;
    int status;
    std::string text;  // the error, or nothing
    // Takes the whole workspace rather than its settings, because the element also selects w.kind,
    // which lies outside them.
    std::function<void(const tqw&)> check;
  };
  const tq_dialect MC = TQ_DIALECT_TQMC, G = TQ_DIALECT_TQG;
  // The suggestion is drawn from the names the dialect knows, so tqg offers toolbase for
  // smo_tolerance. The word p3 is refused for element but accepted for element_mc, which is not
  // checked against the kinds. Escaping and the cut at 80 characters apply to these errors as they
  // do to the file's warnings.
  const row rows[] = {
      {MC, "geom", "3", 0, "", [](const tqw& w) { EXPECT_EQ(3, w.env.geom); }},
      {MC, "periodic", "1 2 0", 0, "", [](const tqw& w) { EXPECT_EQ(2, w.env.periodic[1]); }},
      {MC, "hmax", "0.5", 0, "", [](const tqw& w) { EXPECT_EQ(0.5, w.env.hmax); }},
      {MC, "pref", "case", 0, "", [](const tqw& w) { EXPECT_STREQ("case", w.env.prefix); }},
      {MC, "element", "q2.1", 0, "", [](const tqw& w) { EXPECT_STREQ("q2.1", w.kind->name); }},
      {G, "element", "q1.0", 0, "", [](const tqw& w) { EXPECT_EQ(0, w.env.rigid); }},
      {MC, "diffuse", "1", 0, "", [](const tqw&) {}},  // accepted, acts on nothing
      {MC, "gem", "3", 4, "command line: unknown keyword 'gem' (did you mean 'geom'?)\n",
       [](const tqw& w) { EXPECT_EQ(0, w.env.geom); }},
      {MC, "verb", "abc", 4, "command line: verb=abc: the value is not a whole number\n",
       [](const tqw& w) { EXPECT_EQ(0, w.env.verb); }},
      {MC, "geom", "3x", 4, "command line: geom=3x: the value is not a whole number\n",
       [](const tqw&) {}},
      {MC, "hmax", "inf", 4, "command line: hmax=inf: the value is not a finite number\n",
       [](const tqw& w) { EXPECT_EQ(0, w.env.hmax); }},
      {MC, "prefix", "", 4, "command line: prefix=: the value is not a word\n", [](const tqw&) {}},
      {MC, "ver\x1b[2J", "1", 4,
       "command line: unknown keyword 'ver\\x1b[2J' (did you mean 'verb'?)\n", [](const tqw&) {}},
      {MC, std::string(5000, 'k'), "1", 4,
       "command line: unknown keyword '" + std::string(80, 'k') + "...'\n", [](const tqw&) {}},
      {MC, "hmax", "1\x1b[2J", 4,
       "command line: hmax=1\\x1b[2J: the value is not a finite number\n", [](const tqw&) {}},
      {MC, "element", "q1.1extra", 4,
       "command line: element=q1.1extra: the value is not an element kind "
       "(p1, p2, q1.0, q1.1, q2.0, q2.1)\n",
       [](const tqw& w) { EXPECT_STREQ("p1", w.kind->name); }},
      {G, "element", "p3", 4,
       "command line: element=p3: the value is not an element kind "
       "(p1, p2, q1.0, q1.1, q2.0, q2.1)\n",
       [](const tqw& w) { EXPECT_EQ(1, w.env.rigid); }},
      {MC, "element_mc", "p3", 0, "", [](const tqw& w) { EXPECT_STREQ("p3", w.env.element_mc); }},
      {G, "smo_tolerance", "1", 4,
       "command line: unknown keyword 'smo_tolerance' (did you mean 'toolbase'?)\n",
       [](const tqw&) {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.key + "=" + r.value);
    use_dialect(r.dialect);
    wrapped_read_env(w, {{r.key, r.value}});
    EXPECT_EQ(r.status, w.status);
    // The text is compared only for an error. On success it can still hold the failed open of
    // tq2d.env, which is not in the folder.
    if (r.status) {
      EXPECT_EQ(r.text, w.text);
    }
    // Runs for refused settings as well, to show that the bad value did not reach the field.
    r.check(w);
  }
}
}  // namespace
