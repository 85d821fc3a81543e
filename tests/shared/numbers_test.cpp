#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "test_support.h"

namespace {

std::string printf_real(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%1.*e", digits, v);
  return buf;
}

std::string fast_real(double v, int digits) {
  char buf[64];
  int n = tqs_format_real(buf, v, digits);
  EXPECT_EQ(static_cast<size_t>(n), std::strlen(buf));
  return buf;
}

double from_bits(unsigned long long b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(numbers, dialect_precision) {
  EXPECT_EQ(17, tqs_real_digits(TQ_DIALECT_TQG));
  EXPECT_EQ(16, tqs_real_digits(TQ_DIALECT_TQMC));
}

TEST(numbers, real_format_matches_printf_on_hard_values) {
  const double values[] = {0.0,        -0.0,       1.0,          -1.0,        0.1,
                           1.0 / 3.0,  2.5,        1e38,         1e-300,      DBL_MAX,
                           DBL_MIN,    DBL_TRUE_MIN, 4.9e-324,   1e100,       123456789.0,
                           9.999999999999999e22,   5e-324 * 3,   0.5,         1e21,
                           1.5e-10,    -7.25e+200, 99999999999999999.0};
  for (double v : values)
    for (int digits : {16, 17}) EXPECT_EQ(printf_real(v, digits), fast_real(v, digits)) << v;
  EXPECT_EQ("0.0000000000000000e+00", fast_real(0.0, 16));
  EXPECT_EQ("-1.00000000000000000e+00", fast_real(-1.0, 17));
}

TEST(numbers, real_format_matches_printf_on_random_values) {
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 200000; ++i) {
    double v = from_bits(rng());
    if (!std::isfinite(v)) continue;
    int digits = (i & 1) ? 16 : 17;
    ASSERT_EQ(printf_real(v, digits), fast_real(v, digits));
  }
}

TEST(numbers, a_real_written_with_18_digits_reads_back_the_same) {
  std::mt19937_64 rng(777);
  for (int i = 0; i < 100000; ++i) {
    double v = from_bits(rng());
    if (!std::isfinite(v)) continue;
    std::string text = fast_real(v, 17);
    double back;
    ASSERT_TRUE(tqs_parse_real(text.c_str(), &back, nullptr));
    ASSERT_TRUE(same_bits(v, back)) << text;
  }
}

TEST(numbers, real_parse_matches_strtod) {
  const char* texts[] = {"1.5",   "+1.5",       "  -2e-3",  "\n\t 7",     "1e400",
                         "-1e400", "4.9e-324",  "2e-324",   "1e-400",     ".5",
                         "5.",    "1.e5",       "0x1p3",    "-0X10",      "inf",
                         "-infinity", "nan",    "NaN(1)",   "1e",         "1e+",
                         "2.5E-3xyz", "0.1000000000000000055511151231257827", "00012",
                         "-0",    "-0.0e-5",    "123456789012345678901234567890",
                         "2.2250738585072011e-308", "1.7976931348623157e308",
                         "1.7976931348623159e308", "9007199254740993",
                         // hexadecimal forms and their edges
                         "0x", "0x.8p1", "0x1p", "0x1.fffffffffffff8p0", "0x1p-1075",
                         "0x1p-1074", "0x1p1024", "-0x1.8P+1", "0xg", "0x1.8p+1xyz",
                         "0x123456789abcdef0123p-70", "0x0.000p-99999999",
                         "0x00000000000000000000001.8p0",
                         // decimals beyond the doubles, above and below
                         "0.0001e-320", "1000e-330", "-999e306", "1e99999999999999999999",
                         "1e-99999999999999999999", "0.000e-400", "123.456e-400", "-.5e-330",
                         "99999999999999999999e289", "0.00000000001e319"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    char* stop = nullptr;
    double expected = std::strtod(t, &stop);
    double v = 12345;
    const char* end = nullptr;
    ASSERT_TRUE(tqs_parse_real(t, &v, &end));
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
    double expected = std::strtod(buf, nullptr);
    double got;
    ASSERT_TRUE(tqs_parse_real(buf, &got, nullptr)) << buf;
    ASSERT_TRUE(same_bits(expected, got)) << buf;
  }
}

TEST(numbers, int_parse_follows_percent_d) {
  struct row {
    const char* text;
    bool ok;
    int value;
    int used;
  };
  const row rows[] = {
      {"12", true, 12, 2},          {"  +7x", true, 7, 4},     {"-2147483648", true, INT_MIN, 11},
      {"2147483647", true, INT_MAX, 10}, {"2147483648", false, 0, 0},
      {"-2147483649", false, 0, 0}, {"99999999999999999999999", false, 0, 0},
      {"12.5", true, 12, 2},        {"", false, 0, 0},         {"-", false, 0, 0},
      {"+ 1", false, 0, 0},         {"abc", false, 0, 0},      {"\n\n 0003", true, 3, 7},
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
  EXPECT_EQ(21u, word.size());
  ASSERT_TRUE(tqs_scan_word(sc, &word, 20));
  EXPECT_EQ("next", word);
}

TEST(numbers, real_parse_matches_strtod_beyond_the_doubles) {
  // mantissas of every length with exponents around the ends of the range
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::string t = (rng() % 2) ? "-" : "";
    const int before = static_cast<int>(rng() % 25), after = static_cast<int>(rng() % 25);
    for (int k = 0; k < before; ++k) t += static_cast<char>('0' + rng() % 10);
    t += ".";
    for (int k = 0; k < after; ++k)
      t += static_cast<char>('0' + (k < 3 && rng() % 2 ? 0 : rng() % 10));
    if (before == 0 && after == 0) t += "1";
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
