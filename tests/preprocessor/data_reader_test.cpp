/*
 * Feeds small data files, held as strings, to read_data and checks the record it fills, the log
 * and the error text. A file is a header of three maxima and then seven sections, each ended by
 * ';': points, imposed points, segments, references of points, references of segments, subdomains
 * and the size map. The fixture's read() returns the record while the outcome stays in w, so the
 * tests of valid files look at w.status before the record's contents. Other tests check the
 * word-level helpers is_float and size_map_kind_of, and carry records on into the G and size map
 * output, including a G file read back and written again.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <regex>
#include <string>

#include "test_support.h"
#include "data_record.h"

namespace {

class data_reader_test : public workspace_test {
 protected:
  // The tests rely on use_dialect to start with an empty log and the default verbosity; some call
  // it again between two reads for that reason.
  void SetUp() override { use_dialect(TQ_DIALECT_TQG); }
  data_rec read(const std::string& text) {
    data_rec p;
    init_cat(p);
    // The table tests read many texts with the same w, so the failure of one row must not carry
    // over to the next. The log is not emptied here: a test that compares the logs of two reads
    // calls use_dialect between them.
    w.status = 0;
    FILE* f = stream_of(text);
    // Failures are reported through w and not by the return value, so the caller gets p back after
    // a failed read too, filled only as far as the reader came.
    read_data(w, f, p);
    std::fclose(f);
    return p;
  }
};

// The unit square with an isolated point in its middle.
const std::string kSquare =
    "6 5 2\n"
    "A 0. 0.\nB 1. 0.\nC 1. 1.\nD 0. 1.\nM 0.5 0.5\n;\n"
    "M ;\n"
    "AB NULL A B NULL ; BC NULL B C NULL ; CD NULL C D NULL ; DA NULL D A NULL ; ;\n"
    "A 1 M 2 ;\n"
    "AB 10 ;\n"
    "AB 1 7 ;\n"
    "isotropic A 0.1 B 0.1 C 0.1 D 0.1 M 0.05 ;\n";

TEST(is_float, accepts_decimal_forms_only) {
  // Digits are optional in this check, so a lone "+" or "." passes; it is the reader that later
  // refuses them as coordinates. An exponent is accepted only after a decimal point: "2.d4"
  // passes, "1e5" does not.
  for (const char* t :
       {"12", "-3.", ".5", "1.5e-3", "2.d4", "+7", "1.E+5", "0.", "-.5D2", "+", "."})
    EXPECT_EQ(1, is_float(t)) << t;
  for (const char* t : {"1e5", "1.5e", "abc", "", "1.5e-3x", "1..2", "--1", "1.5e+-3", "e5"})
    EXPECT_EQ(0, is_float(t)) << t;
}

// Whatever way a word is looked at, short or long, plain decimal or not,
// its form is the one a regular expression states: words of 1 to 20
// characters, mostly digits, some points, signs, exponent letters and others.
TEST(is_float, agrees_with_the_form_on_random_words) {
  // The first alternative is a signed whole number, which cannot have an exponent. The second
  // needs the point, and its exponent letter must be followed by one sign or digit, then digits
  // only: "1.5e" and "1.5e+-3" both fail.
  const std::regex form("[-+]?[0-9]*|[-+]?[0-9]*\\.[0-9]*([eEdD][-+0-9][0-9]*)?");
  // 50 of the 61 characters are digits, so that a fair share of the words comes out as valid
  // numbers; evenly drawn characters would almost all be refused at once.
  const char kChars[] = "01234567890123456789012345678901234567890123456789..+-eEdDx ,";
  // The fixed seed yields the same 50000 words on every run, so a failure can be repeated.
  std::mt19937 random(2024);
  for (int k = 0; k < 50000; ++k) {
    // The length starts at 1 because the two sides differ on the empty word: the expression
    // matches it, while is_float returns 0.
    std::string t(1 + random() % 20, ' ');
    // sizeof counts the terminating null character as well; taking one off keeps it out of the
    // words.
    for (char& c : t) c = kChars[random() % (sizeof kChars - 1)];
    ASSERT_EQ(std::regex_match(t, form) ? 1 : 0, is_float(t)) << t;
  }
}

TEST_F(data_reader_test, the_square_example_is_read_whole) {
  const data_rec p = read(kSquare);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_EQ(5, p.np);
  EXPECT_EQ(4, p.nsplines);
  EXPECT_EQ(1, p.ndomaines);
  // M is the fifth point and the only one in the imposed list, which gives it category 1. The
  // second list of references, "A 1 M 2", then sets its ref to 2.
  EXPECT_EQ(1, p.points[5].category);
  EXPECT_EQ(2, p.points[5].ref);
  EXPECT_EQ(1, p.points[1].ref);
  EXPECT_EQ(10, p.splines[1].ref);
  EXPECT_EQ(7, p.domaines[1].ref);
  // An isotropic map holds one size per point, indexed by the point's number. An anisotropic map
  // holds three values per point, packed from index 0, as the rows further down show.
  EXPECT_EQ(0.05, p.sizes[5]);
  EXPECT_EQ(SIZE_MAP_ISOTROPIC, p.sizemap);
  EXPECT_EQ("", logged());
}

// A coordinate's exponent may be written with d or D, read as e; the value
// is the one of the same text with e, whatever the length of the text.
TEST_F(data_reader_test, a_coordinate_with_a_d_exponent_reads_as_with_e) {
  // This text has 73 characters, yet its value differs from 1 by only 1e-71, far below the spacing
  // of doubles near 1 (about 2e-16). It reads as exactly 1, so with "d+2" the result must be
  // exactly 100.
  const std::string long_form = "1." + std::string(70, '0') + "1";
  const struct {
    std::string text;
    double value;
  } rows[] = {{"1.5d1", 15.},
              {"-2.5D-1", -0.25},
              {"3.d2", 300.},
              {long_form + "d+2", 100.},
              {long_form + "D-2", 0.01},
              {"+.5e1", 5.}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    // The ';' after the coordinates ends the points; the six that follow leave the other six
    // sections empty.
    const data_rec p = read("1 0 0\nA " + r.text + " 0. ;\n; ; ; ; ; ;");
    ASSERT_EQ(0, w.status) << w.text;
    EXPECT_EQ(r.value, point_xy(p, 1)[0]);
  }
}

TEST_F(data_reader_test, lines_and_tokens_are_free_form) {
  // A row holds one rule of the free format in a whole small file. Its check runs only once the
  // status is known to be 0, so it may index the record directly.
  struct row {
    const char* name;
    std::string text;
    std::function<void(const data_rec&)> check;
  };
  const row rows[] = {
      {"comments of every kind, = and tabs",
       "4 1 0 # maxima\nA\t0. 0. // first\nB=1.5 0. ! second\nC 2. -- third\n 0. ;\n;\n"
       "S NULL A B C;\n;\n;\n;\n;\n;\n",
       [](const data_rec& p) {
         // The second coordinate of C stands on the line after a comment, so finding three points
         // shows that a line break separates words as a blank does.
         EXPECT_EQ(3, p.np);
         EXPECT_EQ(1.5, point_xy(p, 2)[0]);
         EXPECT_EQ(2.0, point_xy(p, 3)[0]);
         EXPECT_EQ(0.0, point_xy(p, 3)[1]);
         // NULL takes position 1, A and B are the ends at 2 and 3, and C is the outer control
         // point at 4. The ';' stuck to C still ends the list and does not become part of the
         // name.
         EXPECT_EQ(4, p.splines[1].npoints);
         EXPECT_EQ(3, p.splines[1].points[4]);
       }},
      {"exponents with a point, e or d", "2 0 0 A 1.e5 1.d5 B 2.D-1 -.5E1 ; ; ; ; ; ; ;",
       [](const data_rec& p) {
         EXPECT_EQ(100000.0, point_xy(p, 1)[0]);
         EXPECT_EQ(100000.0, point_xy(p, 1)[1]);
         EXPECT_EQ(0.2, point_xy(p, 2)[0]);
         EXPECT_EQ(-5.0, point_xy(p, 2)[1]);
       }},
      {"names are read whole, of any length",
       "3 1 0 ABCDEFGHIJKLMNOPQ 0. 0. B 1. 0. C 2. 0. ; ABCDEFGHIJKLMNOPQ ; ; ; ; ; ;",
       [](const data_rec& p) {
         // The name has 17 letters. Its category shows that the imposed list found the point by
         // the same full name.
         EXPECT_EQ("ABCDEFGHIJKLMNOPQ", p.ids[1].name);
         EXPECT_EQ(1, p.points[1].category);
       }},
      {"a list names the point it spells, not one whose name it starts with",
       "9 1 0 CORNER_C 0. 0. CORNER_CC 1. 0. B 1. 1. ; ; S NULL B CORNER_CC NULL ; ; ; ; ; ;",
       [](const data_rec& p) {
         // B is point 3 and CORNER_CC is point 2. A lookup that compared only the start of a name
         // could stop at CORNER_C, point 1.
         EXPECT_EQ(3, p.splines[1].points[2]);
         EXPECT_EQ(2, p.splines[1].points[3]);
       }},
      {"integers from the start of a token", "2abc 0 0 A 0. 0. ; ; ; A 5x ; ; ; ;",
       [](const data_rec& p) { EXPECT_EQ(3, p.np_max); }},
      {"an empty size map is isotropic without sizes", "1 0 0 A 0. 0. ; ; ; ; ; ; ;",
       [](const data_rec& p) {
         EXPECT_EQ(SIZE_MAP_ISOTROPIC, p.sizemap);
         EXPECT_TRUE(p.sizes.empty());
       }},
      {"an anisotropic entry becomes a metric", "1 0 0 A 0. 0. ; ; ; ; ; ; aniso A 90 0.1 0.2 ;",
       [](const data_rec& p) {
         EXPECT_EQ(SIZE_MAP_ANISOTROPIC, p.sizemap);
         // The three values are the xx, xy and yy terms of the metric, each size h giving 1 / h².
         // The angle 90 turns the first size, 0.1, onto the y axis: 1 / 0.01 = 100 there, and 1 /
         // 0.04 = 25 along x.
         EXPECT_NEAR(25.0, p.sizes[0], 1e-9);  // size 0.2 along x
         EXPECT_NEAR(0.0, p.sizes[1], 1e-9);
         EXPECT_NEAR(100.0, p.sizes[2], 1e-9);  // size 0.1 along y
       }},
      {"isotrop is isotropic, a later entry replaces an earlier one",
       "1 0 0 A 0. 0. ; ; ; ; ; ; isotrop A 0.5 A 1e-1 ;",
       [](const data_rec& p) { EXPECT_EQ(0.1, p.sizes[1]); }},
      {"a zero size is kept as no size", "2 0 0 A 0. 0. B 1. 1. ; ; ; ; ; ; isotropic A 0 B 2 ;",
       [](const data_rec& p) {
         // Zero is accepted only in an isotropic map. In an anisotropic one its metric would not
         // be finite, and the failure table expects that to be refused.
         EXPECT_EQ(0.0, p.sizes[1]);
         EXPECT_EQ(2.0, p.sizes[2]);
       }},
      {"an imposed point inside a spline stays isolated",
       "9 1 0 A 0. 0. B 1. 0. C 2. 0. ; B ; S NULL A B C NULL ; ; ; ; ; ; ;",
       [](const data_rec& p) { EXPECT_EQ(1, p.points[2].category); }},
      {"an interior point may control the end of another spline",
       "7 2 0 P 0. 0. A 1. 0. B 2. 0. C 3. 0. D 4. 0. Q 5. 0. R 6. 0. ; ;"
       " S1 P A B C D Q ; S2 C D R P ; ; ; ; ; ;",
       [](const data_rec& p) {
         // C is point 4, interior to S1 and the first outer control of S2; it keeps category 3. D
         // is point 5 and ends both splines, S1 at its last but one position and S2 at its second,
         // so it is 2.
         EXPECT_EQ(3, p.points[4].category);
         EXPECT_EQ(2, p.points[5].category);
       }},
      {"references of segments and subdomains",
       "9 2 2 A 0. 0. B 1. 0. ; ; S NULL A B NULL ; T NULL B A NULL ; ; ; S 3 S 4 ; T -1 9 ; ;",
       [](const data_rec& p) {
         // S is given the reference 3 and then 4: the later entry replaces the earlier one, as in
         // the size map.
         EXPECT_EQ(4, p.splines[1].ref);
         // A subdomain keeps the number of its segment, here 2 for T, next to the orientation -1
         // and the reference 9.
         EXPECT_EQ(2, p.domaines[1].spline);
         EXPECT_EQ(-1, p.domaines[1].orientation);
       }},
      {"exactly the declared maxima", "4 1 1 A 0. 0. B 1. 0. ; ; S NULL A B NULL ; ; ; ; S 1 0 ; ;",
       [](const data_rec& p) {
         // The maxima are inclusive: a file may fill each of them exactly. The failure rows with
         // one entry more show the other side of the limit.
         EXPECT_EQ(2, p.np);
         EXPECT_EQ(1, p.nsplines);
         EXPECT_EQ(1, p.ndomaines);
       }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const data_rec p = read(r.text);
    ASSERT_EQ(0, w.status) << w.text;
    r.check(p);
  }
}

// Several rows concern the category of a point: 1 imposed, 2 end of a spline, 3 interior, 4 outer
// control. A message gives the old category and the one now required, then says in words where the
// first use was and where the second one clashes with it.
TEST_F(data_reader_test, every_reader_failure_has_its_message) {
  struct row {
    const char* name;
    std::string text;
    std::string message;
  };
  // Many texts stop soon after their fault, since the first failure ends the reading and later
  // sections are not reached. Line numbers count from 1, with 0 for an empty file, and the quoted
  // line is blank where the file has run out.
  const row rows[] = {
      {"coordinate without a decimal point", "1 0 0 A 1e5 0. ;",
       "read error on line: 1 0 0 A 1e5 0. ; (line 1: a coordinate is expected, not '1e5'; a "
       "coordinate needs a decimal point before its exponent (2.e0, not 2e0))\n"},
      {"decimal comma", "1 0 0\nA 2,5 0. ;",
       "read error on line: A 2,5 0. ; (line 2: a coordinate is expected, not '2,5'; the decimal "
       "separator is a point (2.5, not 2,5))\n"},
      {"lone sign", "1 0 0 A + 0. ;",
       "read error on line: 1 0 0 A + 0. ; (line 1: a coordinate is expected, not '+')\n"},
      {"lone point", "1 0 0\nA . 0. ;",
       "read error on line: A . 0. ; (line 2: a coordinate is expected, not '.')\n"},
      {"coordinate out of range", "1 0 0\nA 1.e999 0. ;",
       "read error on line: A 1.e999 0. ; (line 2: a coordinate is expected, not '1.e999'; it "
       "lies beyond the range of the reals)\n"},
      {"an empty data file", "", "read error on line:  (line 0: the data file is empty)\n"},
      {"maximum not a number", "x 0 0",
       "read error on line: x 0 0 (line 1: a whole number is expected, not 'x')\n"},
      {"binary garbage is shown escaped and cut",
       std::string("\x01\x02garbage") + std::string(200, 'z'),
       "read error on line: \\x01\\x02garbagezzz"},
      {"an old Mac file is read line by line", "1 0 0\rA 0. 0.\r; B ;\r",
       "imposed point not found B (line 3)\n"},
      {"file ends inside the points", "2 0 0\nA 0. 0.\nB 1.",
       "read error on line:  (line 3: the file ends where a coordinate is expected)\n"},
      {"imposed point unknown", "1 0 0 A 0. 0. ; B ;", "imposed point not found B (line 1)\n"},
      {"point imposed twice", "1 0 0 A 0. 0. ;\nA\nA ;",
       "point id \"A\" old category 1 required category 1: A is imposed (line 2) and cannot be "
       "imposed again (line 3)\n"},
      {"a name with a terminal escape sequence is shown escaped",
       "1 0 0 A\x1b[2J 0. 0. ; A\x1b[2J A\x1b[2J ;",
       "point id \"A\\x1b[2J\" old category 1 required category 1: A\\x1b[2J is imposed (line 1) "
       "and cannot be imposed again (line 1)\n"},
      {"a long segment name is cut in the arc's message",
       "9 1 0 A 0. 0. B 1. 0. ; ; " + std::string(100, 'S') + " [ARC] A B ;",
       "spline " + std::string(80, 'S') + "... [ARC] number of points 2 != 3 (line 1)\n"},
      {"imposed point ending a spline", "9 1 0 A 0. 0. B 1. 0. ; A ;\n\nS NULL A B NULL ;",
       "point id \"A\" old category 1 required category 2: A is imposed (line 1) and cannot end "
       "S (line 3)\n"},
      {"end point controlling another spline",
       "9 2 0 A 0. 0. B 1. 0. C 2. 0. D 3. 0. ; ;\nS NULL A B NULL ;\nT A C D NULL ;",
       "point id \"A\" old category 2 required category 4: A ends segment S (line 2) and cannot "
       "be an outer control point of T (line 3)\n"},
      {"interior point ending another spline",
       "9 2 0 A 0. 0. B 1. 0. C 2. 0. D 3. 0. ; ;\nS NULL A B C NULL ;\nT NULL B D NULL ;",
       "point id \"B\" old category 3 required category 2: B lies inside segment S (line 2) and "
       "cannot end T (line 3)\n"},
      {"spline of three points", "9 1 0 A 0. 0. B 1. 0. C 2. 0. ; ; S NULL A B ;",
       "spline S number of points 3 < 4 (line 1)\n"},
      {"empty segment list", "9 2 0 A 0. 0. B 1. 0. C 2. 0. ; ; S NULL A B NULL ;\nT ;",
       "spline T number of points 0 < 4 (line 2)\n"},
      {"segment list without its end", "3 1 0 A 0. 0. B 1. 0. C 2. 0. ; ; S NULL A B",
       "read error on line:  (line 1: the file ends where the ';' that ends the segment's list is "
       "expected)\n"},
      {"segment list longer than the points", "3 1 0 A 0. 0. B 1. 0. C 2. 0. ; ; S NULL A B C ;",
       "spline S too many points (please increase their maximum number) 4 (line 1)\n"},
      {"NULL inside a spline", "9 1 0 A 0. 0. B 1. 0. C 2. 0. ; ; S NULL A NULL C NULL ;",
       "spline S: NULL at position 3, where only a point name may stand (line 1)\n"},
      {"point reference unknown", "1 0 0 A 0. 0. ; ; ; X 1 ;",
       "point X not found (in physical references of points) (line 1)\n"},
      {"point reference not a number", "1 0 0 A 0. 0. ; ; ; A x ;",
       "read error on line: 1 0 0 A 0. 0. ; ; ; A x ; (line 1: a whole number is expected, "
       "not 'x')\n"},
      {"segment reference unknown", "1 0 0 A 0. 0. ; ; ; ; X 1 ;",
       "spline X not found (in physical references of segments) (line 1)\n"},
      {"subdomain segment unknown", "1 0 1 A 0. 0. ; ; ; ; ; X 1 0 ;",
       "spline X not found (in subdomains) (line 1)\n"},
      {"subdomain flag not a number", "9 1 1 A 0. 0. B 1. 0. ; ; S NULL A B NULL ; ; ; ; S one 0 ;",
       "read error on line: 9 1 1 A 0. 0. B 1. 0. ; ; S NULL A B NULL ; ; ; ; S one 0 ; (line 1: "
       "a whole number is expected, not 'one')\n"},
      {"size map point unknown", "1 0 0 A 0. 0. ; ; ; ; ; ; isotropic X 1 ;",
       "point X not found (in size map) (line 1)\n"},
      {"file ends before the size map's end", "1 0 0 A 0. 0. ; ; ; ; ; ;\nisotropic A 1",
       "point <EOF> not found (in size map) (line 2: the size map's entries are read from line 1; "
       "is the ';' that ends them missing?)\n"},
      {"size not a number", "1 0 0 A 0. 0. ; ; ; ; ; ; isotropic A big ;",
       "read error on line: 1 0 0 A 0. 0. ; ; ; ; ; ; isotropic A big ; (line 1: a number is "
       "expected, not 'big')\n"},
      {"size not finite", "1 0 0 A 0. 0. ; ; ; ; ; ; isotropic A inf ;",
       "read error on line: 1 0 0 A 0. 0. ; ; ; ; ; ; isotropic A inf ; (line 1: a number is "
       "expected, not 'inf')\n"},
      {"negative isotropic size", "1 0 0 A 0. 0. ; ; ; ; ; ; isotropic A -0.5 ;",
       "point A: size -0.5 is negative (in size map) (line 1)\n"},
      {"negative anisotropic size", "1 0 0 A 0. 0. ; ; ; ; ; ; aniso A 0 -0.1 0.2 ;",
       "point A: sizes -0.1 and 0.2 must be positive (in size map) (line 1)\n"},
      {"metric of a zero size", "1 0 0 A 0. 0. ; ; ; ; ; ; aniso A 0 0 1 ;",
       "point A: sizes 0 and 1 give a metric that is not finite (in size map) (line 1)\n"},
      {"metric overflowing", "1 0 0 A 0. 0. ; ; ; ; ; ; aniso A 0 1e-200 1 ;",
       "point A: sizes 1e-200 and 1 give a metric that is not finite (in size map) (line 1)\n"},
      {"more points than declared", "1 0 0 A 0. 0. B 1. 1. ;",
       "points: more than 1 point, the declared maximum (line 1)\n"},
      {"more segments than declared",
       "9 1 0 A 0. 0. B 1. 0. ; ; S NULL A B NULL ; T NULL B A NULL ; ;",
       "segments: more than 1 segment, the declared maximum (line 1)\n"},
      {"more subdomains than declared",
       "9 1 1 A 0. 0. B 1. 0. ; ; S NULL A B NULL ; ; ; ; S 1 0 S 0 0 ;",
       "subdomains: more than 1 entry, the declared maximum (line 1)\n"},
      {"negative maximum", "-1 0 0", "maximum number of points -1: must be from 0 to"},
      {"maximum past 32 bits", "2147483647 0 0", "maximum number of points 2147483647"},
      {"maximum whose list would pass 32 bits", "200000000 0 0",
       "maximum number of points 200000000"},
      {"segment maximum at the 32-bit limit", "1 2147483647 0",
       "maximum number of segments 2147483647"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The returned record is dropped: after a failure only the status and the text in w are of
    // interest.
    read(r.text);
    EXPECT_EQ(4, w.status);
    // a whole message ends with its line break; the others are its start
    const std::string& message = r.message;
    // A row that leaves out the final line break asks only for a matching start. This suits the
    // messages about maxima, whose upper limit is not spelled out here, and the garbage line,
    // which is cut.
    if (message.back() == '\n') {
      EXPECT_EQ(message, w.text);
    } else {
      EXPECT_EQ(0, std::strncmp(w.text, message.c_str(), message.size())) << w.text;
    }
  }
}

// A section whose ';' is missing reads the next section's words as its
// own: the message says which section is being read, since which line.
TEST_F(data_reader_test, a_word_of_the_next_section_asks_for_the_missing_semicolon) {
  struct row {
    const char* name;
    const char *from, *to;  // kSquare with from replaced by to
    std::string message;
  };
  // The shared ending of most rows. The points row writes its own, because there the question
  // follows a colon and not a semicolon.
  const std::string ask = "; is the ';' that ends them missing?)\n";
  // The word that fails is often not the first one misread. Without the ';' after "AB 10", the
  // reader takes "AB 1" from the subdomains as one more reference and stops at 7. Without the one
  // after the segments, "A 1 M 2 ;" is read as a segment A with a list of three names.
  const row rows[] = {
      {"points", "M 0.5 0.5\n;\n", "M 0.5 0.5\n",
       "read error on line: M ; (line 7: a coordinate is expected, not ';'; the points are read "
       "from line 1: is the ';' that ends them missing?)\n"},
      {"imposed points", "M ;\n", "M\n",
       "imposed point not found AB (line 9: the imposed points are read from line 7" + ask},
      {"segments", "NULL ; ;\n", "NULL ;\n",
       "spline A number of points 3 < 4 (line 10: the segments are read from line 8" + ask},
      {"references of points", "A 1 M 2 ;", "A 1 M 2",
       "point AB not found (in physical references of points) (line 11: the physical references "
       "of points are read from line 9" +
           ask},
      {"references of segments", "AB 10 ;", "AB 10",
       "spline 7 not found (in physical references of segments) (line 12: the physical "
       "references of segments are read from line 10" +
           ask},
      {"subdomains", "AB 1 7 ;", "AB 1 7",
       "spline isotropic not found (in subdomains) (line 13: the subdomains are read from line 11" +
           ask},
      {"a misspelt name asks nothing", "M ;\n", "Q ;\n", "imposed point not found Q (line 8)\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row edits its own copy, so the other rows still start from the whole square.
    std::string text = kSquare;
    // If kSquare changes and no longer contains the piece, the test stops here with the row's
    // name; replace() would throw at the position npos.
    ASSERT_NE(std::string::npos, text.find(r.from));
    // Only the first occurrence is replaced. For "M ;" that is the imposed list, as the M among
    // the points is followed by its coordinates.
    text.replace(text.find(r.from), std::strlen(r.from), r.to);
    read(text);
    EXPECT_EQ(4, w.status);
    EXPECT_EQ(r.message, w.text);
  }
}

// The keywords of a list are in capitals; an arc or a circle needs room
// for its points in the header's first number.
TEST_F(data_reader_test, arcs_say_their_keyword_and_the_room_they_need) {
  struct row {
    const char* name;
    const char* text;
    const char* message;
  };
  // In the wrong case a keyword is just another name. "[arc] A B C" has the four names a spline
  // needs, so it fails later, when [arc] is looked up as a point; "[Circle] A B" has three and
  // already fails on the count.
  const row rows[] = {
      {"[arc] in lower case", "9 1 0 A 0. 0. B 1. 0. C 1. 1. ; ;\nS [arc] A B C ;",
       "spline S point not found [arc] (line 2: the keyword is [ARC])\n"},
      {"[Circle] with three names", "9 1 0 A 0. 0. B 1. 0. ; ; S [Circle] A B ;",
       "spline S number of points 3 < 4 (line 1: the keyword is [CIRCLE])\n"},
      {"a header too small for an arc", "4 1 0 A 0. 0. B 1. 0. C 1. 1. ; ;\nS [ARC] A B C ;",
       "spline S [ARC] stack overflow (too many points) 5 (line 2: raise the first number of the "
       "header, the maximum of points, to 19 at least; each [ARC] adds 17 points, each [CIRCLE] "
       "15)\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    read(r.text);
    EXPECT_EQ(4, w.status);
    EXPECT_STREQ(r.message, w.text);
  }
  // the room asked is enough
  read("19 1 0 A 0. 0. B 1. 0. C 1. 1. ; ; S [ARC] A B C ; ; ; ; ; ;");
  // Three points and the 17 of the arc make 20, which is exactly np_max for a header number of 19.
  EXPECT_EQ(0, w.status) << w.text;
}

TEST_F(data_reader_test, a_name_given_twice_is_warned_about_and_looked_up_as_before) {
  // The points are numbered 1, 2 and 3 in the order of the file, so the two points named A are 1
  // and 3. The repeated name only causes a warning and the status stays 0.
  const data_rec p = read("9 1 0\nA 0. 0.\nB 1. 0.\nA 2. 0. ;\n;\nS NULL B A NULL ;\n; ; ; ; ;");
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_EQ(
      "Warning: point A on line 4 has the name of the point on line 2; a name in a list goes to "
      "the next point of that name after the point named before it, so either may be meant: "
      "rename one\n",
      logged());
  EXPECT_EQ(3, p.splines[1].points[3]);  // after B, the A of line 4
}

// The warning of a name met again comes where the name is read: before the
// file's words that a verbose log echoes after it, and before an error in
// the point's coordinates.
TEST_F(data_reader_test, the_warning_of_a_name_met_again_comes_before_what_follows_the_name) {
  const std::string warning =
      "Warning: point A on line 3 has the name of the point on line 2; a name in a list goes to "
      "the next point of that name after the point named before it, so either may be meant: "
      "rename one\n";
  // At this level the log echoes the words as they are read, which makes the place of the warning
  // among them visible.
  w.env.verb = 100;
  read("9 1 0\nA 0. 0.\nA 2. 0. ;\n;\n; ; ; ; ;");
  ASSERT_EQ(0, w.status) << w.text;
  // The first A line is echoed before the warning and the second one after it, so the warning was
  // written once the name was known and before its coordinates were echoed.
  EXPECT_NE(std::string::npos, logged().find("A 0. 0.\n" + warning + "A 2. 0.\n")) << logged();
  use_dialect(TQ_DIALECT_TQG);  // the default log
  read("9 1 0\nA 0. 0.\nA 2. x ;\n;\n; ; ; ; ;");
  EXPECT_EQ(4, w.status);
  // The warning is already in the log when the bad coordinate ends the reading. The error itself
  // goes to w.text and not to the log.
  EXPECT_EQ(warning, logged());
  EXPECT_STREQ("read error on line: A 2. x ; (line 3: a coordinate is expected, not 'x')\n",
               w.text);
}

TEST_F(data_reader_test, a_size_map_kind_of_neither_name_is_read_as_anisotropic_with_a_warning) {
  // The kind is misspelt, so the entry is taken as an angle and two sizes. A file that meant one
  // size per point would have its following words misread, hence the warning.
  const data_rec p = read("1 0 0 A 0. 0. ; ; ; ; ; ; isotopic A 0 0.1 0.2 ;");
  EXPECT_EQ(0, w.status) << w.text;
  EXPECT_EQ("Warning: the size map kind 'isotopic' is read as anisotropic (angle and two sizes)\n",
            logged());
  EXPECT_NEAR(100.0, p.sizes[0], 1e-9);  // size 0.1 along x
  EXPECT_EQ(SIZE_MAP_ANISOTROPIC, p.sizemap);
}

// The start "isotrop" or "aniso" is enough and whatever follows is ignored; case matters. With
// neither start the function returns false but still sets the kind to anisotropic, which the
// reader then uses.
TEST(size_map_kind, the_first_word_names_the_kind_by_its_start) {
  struct row {
    const char* word;
    bool named;
    size_map_kind kind;
  };
  const row rows[] = {
      {"isotropic", true, SIZE_MAP_ISOTROPIC},     {"isotrop", true, SIZE_MAP_ISOTROPIC},
      {"isotropy", true, SIZE_MAP_ISOTROPIC},      {"isotro", false, SIZE_MAP_ANISOTROPIC},
      {"anisotropic", true, SIZE_MAP_ANISOTROPIC}, {"aniso", true, SIZE_MAP_ANISOTROPIC},
      {"anis", false, SIZE_MAP_ANISOTROPIC},       {"Isotropic", false, SIZE_MAP_ANISOTROPIC},
      {"", false, SIZE_MAP_ANISOTROPIC},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.word);
    // The variable starts with the opposite of the expected kind, so the check passes only if the
    // function really sets it, also when it returns false.
    size_map_kind kind = r.kind == SIZE_MAP_ISOTROPIC ? SIZE_MAP_ANISOTROPIC : SIZE_MAP_ISOTROPIC;
    EXPECT_EQ(r.named, size_map_kind_of(r.word, &kind));
    EXPECT_EQ(r.kind, kind);
  }
}

// The header declares a hundred million of each, but the vectors must grow with what the file
// holds. Reserving the declared maxima would ask for gigabytes here for one point and one segment.
TEST_F(data_reader_test, declared_maxima_are_limits_that_cost_no_memory) {
  const data_rec p = read("100000000 100000000 100000000 A 0. 0. ; ; S NULL A A NULL ; ; ; ; ; ;");
  EXPECT_EQ(0, w.status) << w.text;
  EXPECT_LT(p.points.capacity(), 100u);
  EXPECT_LT(p.splines.capacity(), 100u);
  EXPECT_LT(p.domaines.capacity(), 100u);
}

// At level 100 the log has a heading for each section, with the words of the points and imposed
// points echoed beneath; the later sections show their heading only. The lists of isolated and end
// points come after the segments, since the categories are known only then.
TEST_F(data_reader_test, verbose_logs_echo_the_file_and_list_the_categories) {
  w.env.verb = 100;
  read(kSquare);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_SAME_TEXT(
      "maximum number of points:   6\n"
      "maximum number of segments: 5\n"
      "maximum number of domains:  2\n"
      "######## points\n"
      "A 0. 0.\nB 1. 0.\nC 1. 1.\nD 0. 1.\nM 0.5 0.5\n"
      "######## imposed points\n"
      "M\n"
      "######## segments\n"
      "\nIsolated points:\nM 5\nIsolated points: total 1\n"
      "\nEnd points:\nA 1\nB 2\nC 3\nD 4\nEnd points: total 4\n"
      "######## physical references of points\n"
      "######## physical references of segments\n"
      "######## subdomains\n"
      "######## size map\n",
      logged());
  // This empties the log of the first read and resets the verbosity, so the level has to be set
  // again after it.
  use_dialect(TQ_DIALECT_TQG);
  w.env.verb = 50;
  read(kSquare);
  // Position 0 means that nothing comes before the list: at level 50 the echo and the headings are
  // gone while the categories are still listed.
  EXPECT_EQ(0u, logged().find("\nIsolated points:\nM 5\n"));
}

// The record goes through g_create and h_create, and the written text must equal the expected
// files of the unit square run. A deliberate change of either output format has to update those
// files as well.
TEST_F(data_reader_test, g_and_hg_of_the_square_example) {
  data_rec p = read(kSquare);
  g_data g;
  g_create(w, p, g);
  h_data h;
  h_create(w, p, h);
  ASSERT_EQ(0, w.status);
  EXPECT_SAME_TEXT(read_file(data_path("runs/tqg/unit_square_example/expected/x.0.0.g")),
                   captured([&](FILE* f) { write_g(w, f, g); }));
  EXPECT_SAME_TEXT(read_file(data_path("runs/tqg/unit_square_example/expected/x.0.0.hg")),
                   captured([&](FILE* f) { write_h(w, f, h); }));
}

TEST_F(data_reader_test, arcs_and_circles_add_their_points_to_g) {
  data_rec p = read(
      "20 1 0 P1 1. 0. P2 0. 1. P3 -1. 0. Z 5. 5. ; ; S [ARC] P1 P2 P3 ; ; ; ; ; aniso P1 0 1 1 ;");
  ASSERT_EQ(0, w.status) << w.text;
  g_data g;
  g_create(w, p, g);
  h_data h;
  h_create(w, p, h);
  // The file has four points, Z among them although no segment uses it, and the arc adds 17. The
  // total of 21 just fits the header number 20, whose np_max is 21.
  EXPECT_EQ(4 + 17, g.np);
  EXPECT_EQ(2, g.nextremites);
  // Everything but the two ends P1 and P3 is counted here: the 15 points inside the arc, its 2
  // outer control points, the middle point P2 and the unused Z.
  EXPECT_EQ(19, g.ninterior);
  // Three values per point, the terms of a metric. carte counts from 0, so point n starts at 3 *
  // (n - 1).
  EXPECT_EQ(3, h.imax_carte);
  EXPECT_EQ(1.0, h.carte[0]);
  // Index 60 is the first value of point 21, the last one the arc added. Only P1 has an entry in
  // the size map, and a point without one gets zeros.
  EXPECT_EQ(0.0, h.carte[3 * 20]);  // a point of the arc has no size
}
}  // namespace

namespace {
using tqg_files_test = workspace_test;

// A round trip: the text is read into g under tqmc's dialect and written again under tqg's, and
// must come back the same. A value lost or rounded on either side would show as a difference.
TEST_F(tqg_files_test, a_g_written_by_tqg_is_read_by_tqmc_unchanged) {
  for (const char* text :
       {"runs/tqg/unit_square_example/expected/x.0.0.g", "formats/two_curves.g"}) {
    const std::string golden = read_file(data_path(text));
    use_dialect(TQ_DIALECT_TQMC);
    g_data g;
    FILE* f = stream_of(golden);
    read_g(w, f, g);
    std::fclose(f);
    ASSERT_EQ(0, w.status) << w.text;
    // The dialect is switched only after the status of the read has been checked, and the text is
    // then produced as tqg would write it.
    use_dialect(TQ_DIALECT_TQG);
    EXPECT_SAME_TEXT(golden, captured([&](FILE* out) { write_g(w, out, g); }));
  }
}
}  // namespace
