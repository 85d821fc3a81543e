/*
 * Holds the number formatters, the parsers, the scanner and the buffered writer to the C library:
 * printf's bytes and strtod's value and stopping point are the reference. Tables cover the edges,
 * and seeded random values widen them. Parsed reals are compared by their bits, so a lost sign of
 * zero or an error in the last bit shows. Later tests join the parts: the scanner runs on the
 * integer parser's table, and the writer is compared with text that printf builds alongside.
 * Precisions count the decimals after the point, so 16 means 17 significant digits.
 */
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "random_doubles.h"
#include "test_support.h"

namespace {

std::string printf_real(double v, int digits) {
  // The longest text asked for has 40 decimals, about 48 characters with sign and exponent.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%1.*e", digits, v);
  return buf;
}

std::string fast_real(double v, int digits) {
  char buf[64];
  int n = tqs_format_real(buf, v, digits);
  // The returned length must agree with the terminating zero, so a caller may rely on either.
  EXPECT_EQ(static_cast<size_t>(n), std::strlen(buf));
  return buf;
}

double from_bits(unsigned long long b) {
  double v;
  // Copying the bytes is the defined way to view an integer as a double; a pointer cast would
  // break the aliasing rules.
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to itself when the bits agree.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(numbers, dialect_precision) {
  // 17 decimals are 18 significant digits and 16 are 17, which is enough to identify any double.
  EXPECT_EQ(17, tqs_real_digits(TQ_DIALECT_TQG));
  EXPECT_EQ(16, tqs_real_digits(TQ_DIALECT_TQMC));
}

// One edge case of the real formatter: what it is and the value.
struct format_case {
  const char* what;
  double v;
};

// Exact for exponents from -1074 to 1023, the subnormal powers included.
double two_to(int p) { return std::ldexp(1.0, p); }

TEST(numbers, real_format_matches_printf_on_edge_cases) {
  // All 52 fraction bits set under a zero exponent field: one step below DBL_MIN.
  const double max_subnormal = from_bits(0x000FFFFFFFFFFFFFULL);
  // A tie lies exactly half-way between two texts of the wanted length. 10^15 has 16 digits before
  // the point, so 17 significant digits leave one decimal: 0.25 goes to the even 0.2 and 0.75 to
  // the even 0.8. 2^-25 is 2.98023223876953125e-08, whose final 5 is the half, so its text ends in
  // 312. The doubles next to it are no ties and must go to the nearer text, which a formatter
  // working with too few bits would get wrong.
  const format_case table[] = {
      {"zero", 0.0},
      {"negative zero", -0.0},
      {"one", 1.0},
      {"minus one", -1.0},
      {"smallest subnormal", DBL_TRUE_MIN},
      {"minus smallest subnormal", -DBL_TRUE_MIN},
      {"twice the smallest subnormal", 2 * DBL_TRUE_MIN},
      {"three times the smallest subnormal", 3 * DBL_TRUE_MIN},
      {"a middle subnormal", from_bits(0x0008000000000000ULL)},
      {"a subnormal with every bit", from_bits(0x000AAAAAAAAAAAAAULL)},
      {"largest subnormal", max_subnormal},
      {"smallest normal", DBL_MIN},
      {"largest double", DBL_MAX},
      {"minus largest double", -DBL_MAX},
      {"below the largest double", std::nextafter(DBL_MAX, 0.0)},
      {"one third", 1.0 / 3},
      {"two thirds", 2.0 / 3},
      {"a tenth", 0.1},
      {"below one", std::nextafter(1.0, 0.0)},
      {"above one", std::nextafter(1.0, 2.0)},
      {"2^53 - 1", 9007199254740991.0},
      {"2^53", 9007199254740992.0},
      {"2^53 + 2", 9007199254740994.0},
      {"10^17 - 1 rounded", 99999999999999999.0},
      {"10^17 + 8", 100000000000000008.0},
      {"123456789012345678 rounded", 123456789012345678.0},
      {"2^64", 18446744073709551616.0},
      {"10^22 (the last exact power of ten)", 1e22},
      {"10^23", 1e23},
      {"below 10^23", 9.999999999999999e22},
      {"the double nearest 10^-14, 9.99999999999999998819e-15: 17 digits carry to 1.0e-14", 1e-14},
      {"the double below it", std::nextafter(1e-14, 0.0)},
      {"rounding noise of a sine", -2.4492935982947065e-16},
      {"tie at 17 digits, even: 10^15 + 1/4", 1000000000000000.25},
      {"tie at 17 digits, odd: 10^15 + 3/4", 1000000000000000.75},
      {"tie at 18 digits, even: 10^15 + 1/8", 1000000000000000.125},
      {"tie at 18 digits, odd: 10^15 + 3/8", 1000000000000000.375},
      {"tie at 17 digits: 2^-25", two_to(-25)},
      {"tie at 18 digits: 2^-27", two_to(-27)},
      {"tie at 18 digits, odd: 3 2^-26", 3 * two_to(-26)},
      {"below the tie 2^-25", std::nextafter(two_to(-25), 0.0)},
      {"above the tie 2^-25", std::nextafter(two_to(-25), 1.0)},
      {"1e-39, below the fast range", 1e-39},
      {"1e-38, in the fast range", 1e-38},
      {"1e17, above the fast range", 1e17},
      {"a large negative", -7.25e+200},
      {"1e-300", 1e-300},
  };
  for (const format_case& c : table)
    for (int digits : {16, 17})
      EXPECT_EQ(printf_real(c.v, digits), fast_real(c.v, digits)) << c.what;
  // the texts themselves, for the record
  EXPECT_EQ("0.0000000000000000e+00", fast_real(0.0, 16));
  EXPECT_EQ("-0.00000000000000000e+00", fast_real(-0.0, 17));
  EXPECT_EQ("-1.00000000000000000e+00", fast_real(-1.0, 17));
  EXPECT_EQ("1.0000000000000002e+15", fast_real(1000000000000000.25, 16));
  EXPECT_EQ("1.0000000000000008e+15", fast_real(1000000000000000.75, 16));
  EXPECT_EQ("1.00000000000000012e+15", fast_real(1000000000000000.125, 17));
  EXPECT_EQ("1.00000000000000038e+15", fast_real(1000000000000000.375, 17));
  EXPECT_EQ("2.9802322387695312e-08", fast_real(two_to(-25), 16));
  EXPECT_EQ("4.47034835815429688e-08", fast_real(3 * two_to(-26), 17));
  // The nearest double lies just under 10^-14: 16 decimals round it up into the next exponent,
  // while 17 still keep it at e-15.
  EXPECT_EQ("1.0000000000000000e-14", fast_real(1e-14, 16));
  EXPECT_EQ("9.99999999999999999e-15", fast_real(1e-14, 17));
  EXPECT_EQ("4.9406564584124654e-324", fast_real(DBL_TRUE_MIN, 16));
  EXPECT_EQ("1.79769313486231571e+308", fast_real(DBL_MAX, 17));
}

// Every power of two and every double nearest a power of ten, each with its
// two neighbours: every binade's ends, every decimal exponent, and the
// values whose exponent changes when they round.
TEST(numbers, real_format_matches_printf_at_every_power_of_two_and_ten) {
  std::vector<double> values;
  for (int p = -1074; p <= 1023; ++p) values.push_back(two_to(p));
  for (int p = -323; p <= 308; ++p) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", p);
    // strtod gives the double nearest the power of ten, which a running product would miss once
    // its roundings add up.
    values.push_back(std::strtod(text, nullptr));
  }
  int carried[2] = {0, 0};  // outputs whose exponent is above the value's
  for (double v : values) {
    for (double x : {std::nextafter(v, 0.0), v, std::nextafter(v, HUGE_VAL)}) {
      if (!std::isfinite(x)) continue;
      for (int digits : {16, 17}) {
        const std::string text = fast_real(x, digits);
        ASSERT_EQ(printf_real(x, digits), text) << x;
        // With 40 decimals the exponent is the value's own; where the shorter text shows another
        // one, rounding has carried 9.99... up to 1.0 of the next exponent.
        const std::string exact = printf_real(x, 40);
        if (text.substr(text.find('e')) != exact.substr(exact.find('e'))) ++carried[digits - 16];
      }
    }
  }
  EXPECT_GT(carried[0], 0);  // the carry into the next exponent was met
  EXPECT_GT(carried[1], 0);
}

TEST(numbers, real_format_matches_printf_on_integers) {
  // every integer up to 2^53 has a short text; above, the doubles step by 2, 4, ...
  std::mt19937_64 rng(53);
  for (int i = 0; i < 20000; ++i) {
    const int bits = 1 + static_cast<int>(rng() % 70);
    // Shifting by 64 - bits leaves a number of at most that many bits, and the shift stays within
    // 0..63. Beyond 64 the number is scaled instead: 70 bits means a 64-bit number times 2^6.
    const double v = static_cast<double>(rng() >> (64 - std::min(bits, 64))) *
                     (bits > 64 ? two_to(bits - 64) : 1.0);
    for (int digits : {16, 17}) ASSERT_EQ(printf_real(v, digits), fast_real(v, digits)) << v;
  }
}

// A sample of every kind of random_doubles.h (bench/format_check compares
// 10^8 of them).
TEST(numbers, real_format_matches_printf_on_random_values) {
  std::mt19937_64 rng(12345);
  for (int kind = 0; kind < random_doubles::KINDS; ++kind) {
    for (int i = 0; i < 50000; ++i) {
      const double v = random_doubles::draw(rng, kind);
      for (int digits : {16, 17})
        ASSERT_EQ(printf_real(v, digits), fast_real(v, digits)) << random_doubles::kind_name(kind);
    }
  }
}

TEST(numbers, real_format_takes_other_precisions_and_values_that_are_not_finite) {
  std::mt19937_64 rng(9);
  for (int i = 0; i < 2000; ++i) {
    const double v = random_doubles::draw(rng, i % random_doubles::KINDS);
    // From 0 to 20 decimals, with the 16 and 17 of the dialects among them.
    const int digits = static_cast<int>(rng() % 21);  // tqview's page writes 9
    ASSERT_EQ(printf_real(v, digits), fast_real(v, digits)) << v;
  }
  // never written by the programs, which check first; the text is printf's
  for (double v : {HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")})
    for (int digits : {9, 16, 17}) EXPECT_EQ(printf_real(v, digits), fast_real(v, digits));
}

TEST(numbers, a_real_written_with_18_digits_reads_back_the_same) {
  std::mt19937_64 rng(777);
  for (int i = 0; i < 100000; ++i) {
    // Random bits spread the values over the whole range of exponents; the patterns that are
    // infinities or NaNs are left out.
    double v = from_bits(rng());
    if (!std::isfinite(v)) continue;
    std::string text = fast_real(v, 17);
    double back;
    ASSERT_TRUE(tqs_parse_real(text.c_str(), &back, nullptr));
    ASSERT_TRUE(same_bits(v, back)) << text;
  }
}

TEST(numbers, int_format_matches_printf) {
  // every length of the fast path and its ends, both sides of 10^8, the
  // negative ones and the ends of 64 bits; every value below 10^5 (the short
  // path and its neighbour); then random values of every length
  std::vector<long long> values = {0, LLONG_MIN, LLONG_MAX, LLONG_MIN + 1, -1};
  for (long long v = 1; v < 100000; ++v) values.push_back(v);
  long long p = 1;  // 10^e
  for (int e = 0; e <= 18; ++e) {
    // The number of digits changes beside a power of ten: p = 100 gives 99, 100 and 101, with
    // their negatives. Even at 10^18 the value 5 * p is below the limit of 64 bits.
    for (long long d : {-1LL, 0LL, 1LL}) values.insert(values.end(), {p + d, -(p + d), 5 * p});
    // 10^19 would overflow a long long.
    if (e < 18) p *= 10;
  }
  std::mt19937_64 rng(7);
  for (int k = 0; k < 100000; ++k)
    values.push_back(static_cast<long long>(rng() >> (rng() % 64)) * (k % 7 == 0 ? -1 : 1));
  for (long long v : values) {
    char expected[32], buf[TQS_INT_CHARS];
    std::snprintf(expected, sizeof expected, "%lld", v);
    // The text is taken by its returned length and not up to a terminating zero; the fill makes a
    // length that is too long show up as an x.
    std::memset(buf, 'x', sizeof buf);
    const int n = tqs_format_int(buf, v);
    ASSERT_EQ(std::string(expected), std::string(buf, static_cast<size_t>(n))) << v;
  }
}

TEST(numbers, real_parse_matches_strtod) {
  // A value out of range is still a number: 1e400 gives infinity, and 2e-324, less than half the
  // smallest double, gives 0. An unfinished tail is left unread: 1e stops after the 1, and 0x
  // after the 0. 9007199254740993 is 2^53 + 1, half-way between two doubles, and goes to the even
  // one, ...992.
  const char* texts[] = {
      "1.5", "+1.5", "  -2e-3", "\n\t 7", "1e400", "-1e400", "4.9e-324", "2e-324", "1e-400", ".5",
      "5.", "1.e5", "0x1p3", "-0X10", "inf", "-infinity", "nan", "NaN(1)", "1e", "1e+", "2.5E-3xyz",
      "0.1000000000000000055511151231257827", "00012", "-0", "-0.0e-5",
      "123456789012345678901234567890", "2.2250738585072011e-308", "1.7976931348623157e308",
      "1.7976931348623159e308", "9007199254740993",
      // hexadecimal forms and their edges
      "0x", "0x.8p1", "0x1p", "0x1.fffffffffffff8p0", "0x1p-1075", "0x1p-1074", "0x1p1024",
      "-0x1.8P+1", "0xg", "0x1.8p+1xyz", "0x123456789abcdef0123p-70", "0x0.000p-99999999",
      "0x00000000000000000000001.8p0", "0x-0", "0x+1p3", "-0x-1", "0xinf", "0xnan", "-0x.p1",
      // decimals beyond the doubles, above and below
      "0.0001e-320", "1000e-330", "-999e306", "1e99999999999999999999", "1e-99999999999999999999",
      "0.000e-400", "123.456e-400", "-.5e-330", "99999999999999999999e289", "0.00000000001e319",
      // the fast path's edges: 2^53 and 10^22 and past them, 19 and 20 digits, the ends of
      // its table of powers (10^-128 .. 10^128), half-way cases
      "9007199254740992e22", "9007199254740993e-22", "1e22", "1e23", "1e-22", "1e-23",
      "9999999999999999999", "18446744073709551615", "18446744073709551616e-5",
      "1.2345678901234567e-112", "1.2345678901234567e-113", "1.2345678901234567e144",
      "1.2345678901234567e145", "8.9884656743115795e307", "2.2250738585072014e-308",
      "4.9406564584124654e-324", "9007199254740993e3", "18014398509481985e-1",
      "4.0000000000000002e-01", "0.3000000000000000444089209850062616169452667236328125",
      // the layout the exchange files write, and its near misses
      "-4.0000000000000002e-01", "+1.0000000000000000E-05", "-0.0000000000000000e+00",
      "1.79769313486231571e+308", "4.9406564584124654e-324", "2.2250738585072009e-308",
      "1.0000000000000000e+0", "1.0000000000000000e+0001", "1.2345678901234567e+0012",
      "1.0000000000000000e+", "1.0000000000000000x", "1.000000000000000000e+00",
      "1.00000000000000000e+100", "1.0000000000000000e-10x", "1.00000000000000a0e+00",
      "12.0000000000000000e+00", "1.0000000000000000 e+00"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    char* stop = nullptr;
    double expected = std::strtod(t, &stop);
    double v = 12345;
    const char* end = nullptr;
    ASSERT_TRUE(tqs_parse_real(t, &v, &end));
    // The bits of a NaN may differ between the two parsers, so being a NaN is enough.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(v));
    } else {
      EXPECT_TRUE(same_bits(expected, v)) << v;
    }
    EXPECT_EQ(stop - t, end - t);
  }
}

TEST(numbers, real_parse_refuses_what_strtod_refuses) {
  for (const char* t : {"", "   ", "+", "-", ".", "-.", "abc", "+-1", "--1", "e5", ".e1"}) {
    SCOPED_TRACE(t);
    double v = 42;
    EXPECT_FALSE(tqs_parse_real(t, &v, nullptr));
    // A refusal leaves the caller's value alone; strtod marks the same refusal by stopping where
    // it started.
    EXPECT_EQ(42, v);
    char* stop = nullptr;
    std::strtod(t, &stop);
    EXPECT_EQ(t, stop);
  }
}

TEST(numbers, real_parse_matches_strtod_on_random_texts) {
  std::mt19937_64 rng(99);
  const char* formats[] = {"%.17g", "%.3e", "%.25e", "%a", "%.0f", "%+.6e", "%.20g"};
  for (int i = 0; i < 100000; ++i) {
    double v = from_bits(rng());
    if (!std::isfinite(v)) continue;
    char buf[512];
    std::snprintf(buf, sizeof buf, formats[i % 7], v);
    // Formats such as %.3e drop digits, so the reference is what strtod makes of the text and not
    // v. The longest texts come from %.0f, with up to 309 digits, for which the buffer has room.
    double expected = std::strtod(buf, nullptr);
    double got;
    ASSERT_TRUE(tqs_parse_real(buf, &got, nullptr)) << buf;
    ASSERT_TRUE(same_bits(expected, got)) << buf;
  }
}

// Decimals as people and programs write them, half-way cases among them, and
// reals as the exchange files write them: the reader's value and end are
// strtod's (bench/format_check compares 10^8).
TEST(numbers, real_parse_matches_strtod_on_decimal_texts) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 300000; ++i) {
    char t[96];
    // Two texts in three are free decimals and the third has the written layout. For those, i / 3
    // steps through the kinds, and the parity of i alternates between 16 and 17 decimals.
    if (i % 3) {
      random_doubles::draw_decimal_text(rng, t);
    } else {  // as the exchange files write reals
      const double v = random_doubles::draw(rng, (i / 3) % random_doubles::KINDS);
      std::snprintf(t, sizeof t, "%1.*e", i % 2 ? 16 : 17, v);
    }
    char* stop = nullptr;
    const double expected = std::strtod(t, &stop);
    double got = 0;
    const char* end = nullptr;
    ASSERT_TRUE(tqs_parse_real(t, &got, &end)) << t;
    ASSERT_TRUE(same_bits(expected, got)) << t << ": " << got << " instead of " << expected;
    ASSERT_EQ(stop - t, end - t) << t;
  }
}

TEST(numbers, int_parse_follows_percent_d) {
  struct row {
    const char* text;
    bool ok;
    int value;
    int used;
  };
  // The limits are those of a 32-bit int, and one past either end is refused, not wrapped. used
  // counts the blanks and the sign too: two blanks, a plus and the 7 make 4.
  const row rows[] = {
      {"12", true, 12, 2},
      {"  +7x", true, 7, 4},
      {"-2147483648", true, INT_MIN, 11},
      {"2147483647", true, INT_MAX, 10},
      {"2147483648", false, 0, 0},
      {"-2147483649", false, 0, 0},
      {"99999999999999999999999", false, 0, 0},
      {"12.5", true, 12, 2},
      {"", false, 0, 0},
      {"-", false, 0, 0},
      {"+ 1", false, 0, 0},
      {"abc", false, 0, 0},
      {"\n\n 0003", true, 3, 7},
      {"123456789 5", true, 123456789, 9},
      {"1234567890", true, 1234567890, 10},
      {"0000000000012", true, 12, 13},
      {"999999999x", true, 999999999, 9},
      {"12abc", true, 12, 2},
      {"  ", false, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    int v = -99;
    const char* end = nullptr;
    EXPECT_EQ(r.ok, tqs_parse_int(r.text, &v, &end));
    if (r.ok) {
      EXPECT_EQ(r.value, v);
      EXPECT_EQ(r.used, end - r.text);
    } else {
      EXPECT_EQ(-99, v);
    }
    // a reader's scan of the same text takes the same number and stops there
    FILE* f = stream_of(r.text);
    tqw w;
    tqs_scanner sc;
    // The scanner works on the text taken in here, so the stream can be closed before the scan.
    ASSERT_TRUE(tqs_scan_load(w, f, sc));
    std::fclose(f);
    int scanned = -99;
    EXPECT_EQ(r.ok, tqs_scan_int(sc, &scanned));
    EXPECT_EQ(r.ok ? r.value : -99, scanned);
    if (r.ok) {
      EXPECT_EQ(static_cast<size_t>(r.used), sc.pos);
    }
  }
}
}  // namespace

TEST(numbers, a_word_longer_than_asked_is_cut_not_copied_whole) {
  FILE* f = stream_of(std::string(1 << 20, 'x') + " next");
  tqw w;
  tqs_scanner sc;
  ASSERT_TRUE(tqs_scan_load(w, f, sc));
  std::fclose(f);
  std::string word;
  ASSERT_TRUE(tqs_scan_word(sc, &word, 20));
  // One character more than asked is kept, so a size of 21 tells the caller that the word was too
  // long. The rest of it is skipped, as the next call already returns the following word.
  EXPECT_EQ(21u, word.size());
  ASSERT_TRUE(tqs_scan_word(sc, &word, 20));
  EXPECT_EQ("next", word);
}

TEST(numbers, the_last_whole_word_is_found_from_the_end) {
  struct row {
    const char* text;
    size_t from;
    size_t after;  // SIZE_MAX: none
  };
  // after is the offset just past the word. In the second row the last one starts at 17 and ends
  // at 27. In the third and fourth the longer words do not count, so the earlier one is found,
  // ending at 4 + 10 = 14. A search from 5 has only part of the word in view and finds none.
  const row rows[] = {
      {"supplement", 0, 10},
      {"1 2\nsupplement\n3 supplement", 0, 27},
      {"1 2\nsupplement\n3 supplements", 0, 14},
      {"1 2\nsupplement\n3 xsupplement tgvectors", 0, 14},
      {"1 2\nsupplement\n3", 5, SIZE_MAX},  // before from
      {"1 2 supplemen", 0, SIZE_MAX},
      {"", 0, SIZE_MAX},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    FILE* f = stream_of(r.text);
    tqw w;
    tqs_scanner sc;
    ASSERT_TRUE(tqs_scan_load(w, f, sc));
    std::fclose(f);
    EXPECT_EQ(r.after, tqs_scan_after_last_word(sc, r.from, "supplement"));
  }
}

TEST(numbers, real_parse_matches_strtod_beyond_the_doubles) {
  // mantissas of every length with exponents around the ends of the range
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::string t = (rng() % 2) ? "-" : "";
    const int before = static_cast<int>(rng() % 25), after = static_cast<int>(rng() % 25);
    for (int k = 0; k < before; ++k) t += static_cast<char>('0' + rng() % 10);
    t += ".";
    // Each of the first three decimals is a forced 0 about half of the time, so that zeros after
    // the point shift the true size of the number away from its written exponent.
    for (int k = 0; k < after; ++k)
      t += static_cast<char>('0' + (k < 3 && rng() % 2 ? 0 : rng() % 10));
    // A lone point is no number, so it becomes .1 here.
    if (before == 0 && after == 0) t += "1";
    // Falls in 250..409 or -410..-251. With up to 24 digits on either side of the point, the
    // values land on both sides of overflow and of underflow.
    const int exponent = static_cast<int>(rng() % 160) - 80 + ((rng() % 2) ? 330 : -330);
    t += "e" + std::to_string(exponent);
    char* stop = nullptr;
    const double expected = std::strtod(t.c_str(), &stop);
    double got = 0;
    const char* end = nullptr;
    ASSERT_TRUE(tqs_parse_real(t.c_str(), &got, &end)) << t;
    ASSERT_TRUE(same_bits(expected, got)) << t << ": " << got << " instead of " << expected;
    ASSERT_EQ(stop - t.c_str(), end - t.c_str()) << t;
  }
}

// The writer's buffer: the same bytes as printf whatever falls on its
// boundary (numbers, strings, strings longer than the whole buffer, lines
// put piece by piece), and nothing for a null stream.
TEST(numbers, the_writer_gives_printfs_bytes_across_its_buffer_ends) {
  for (tq_dialect d : {TQ_DIALECT_TQMC, TQ_DIALECT_TQG}) {
    tqw w;
    w.dialect = d;
    const int digits = tqs_real_digits(d);
    FILE* f = std::tmpfile();
    ASSERT_NE(nullptr, f);
    std::string expected;
    char b[128];
    std::mt19937_64 rng(d + 1);
    tqs_out o = tqs_out_open(w, f);
    // 100 characters more than the buffer holds, so the string cannot fit even when the buffer is
    // empty.
    const std::string long_text(TQS_OUT_CAP + 100, 'L');
    for (int i = 0; i < 250000; ++i) {
      if (i % 100000 == 7) {  // a few strings longer than the buffer
        tqs_out_str(o, long_text.c_str());
        expected += long_text;
      }
      // Cases 0 to 2 take one draw in eight each; the other five write a real followed by a space.
      switch (rng() % 8) {
        case 0: {
          // Shifts of 0 to 63 give numbers of many lengths; on the usual platforms the shift keeps
          // the sign, so negative ones are met too.
          const long long v = static_cast<long long>(rng()) >> (rng() % 64);
          tqs_out_int(o, v);
          std::snprintf(b, sizeof b, "%lld", v);
          expected += b;
          break;
        }
        case 1: {
          // a string of up to 200 characters
          const std::string s(rng() % 200, static_cast<char>('a' + rng() % 26));
          tqs_out_str(o, s.c_str());
          expected += s;
          break;
        }
        case 2: {
          // a line put piece by piece and checked once: the longest integer
          // and two reals of any kind
          const long long v = static_cast<long long>(rng()) >> (rng() % 64);
          const double x =
              random_doubles::draw(rng, static_cast<int>(rng() % random_doubles::KINDS));
          const double y =
              random_doubles::draw(rng, static_cast<int>(rng() % random_doubles::KINDS));
          // The put calls form a group that tqs_out_check closes, unlike the tqs_out_ calls of the
          // other cases, which are used without it.
          tqs_put_int(o, v);
          tqs_put_char(o, ' ');
          tqs_put_real(o, x);
          tqs_put_char(o, ' ');
          tqs_put_real(o, y);
          tqs_put_char(o, '\n');
          tqs_out_check(o);
          std::snprintf(b, sizeof b, "%lld %1.*e %1.*e\n", v, digits, x, digits, y);
          expected += b;
          break;
        }
        default: {
          const int kind = static_cast<int>(rng() % random_doubles::KINDS);
          const double v = random_doubles::draw(rng, kind);
          tqs_out_real(o, v);
          tqs_out_str(o, " ");
          std::snprintf(b, sizeof b, "%1.*e ", digits, v);
          expected += b;
        }
      }
    }
    // The last bytes may still be in the buffer until this call, so the file can be read back only
    // after it.
    ASSERT_TRUE(tqs_out_flush(w, "numbers_test", 1, o));
    EXPECT_EQ(0, w.status);
    // More than seven buffers' worth of text, so that pieces of different kinds and lengths meet
    // the boundary.
    EXPECT_GT(expected.size(), 7u * TQS_OUT_CAP);
    // A stream that was just written must be repositioned before it is read.
    std::rewind(f);
    // Room for one byte more than expected, so that a text that is too long is seen as such.
    std::string got(expected.size() + 1, '\0');
    got.resize(std::fread(&got[0], 1, got.size(), f));
    std::fclose(f);
    // Compared as a bool, because EXPECT_EQ would print both texts, many buffers long, on a
    // failure.
    EXPECT_TRUE(got == expected) << got.size() << " bytes instead of " << expected.size();
  }
  tqw w;
  // Without a stream the text is dropped, yet the flush still reports success and the status stays
  // 0.
  tqs_out o = tqs_out_open(w, nullptr);
  for (int i = 0; i < 200000; ++i) {
    tqs_out_real(o, 1.0 / (i + 1));
    tqs_out_str(o, " ");
  }
  EXPECT_TRUE(tqs_out_flush(w, "numbers_test", 2, o));
  EXPECT_EQ(0, w.status);
}
