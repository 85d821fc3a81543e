// The one place that formats reals for the exchange files and converts text
// to numbers. Reals are written by an exact formatter of "%1.16e" and
// "%1.17e" over most of the double range (below), std::to_chars elsewhere;
// parsing by an exact fast path for decimals of up to 19 digits (below),
// std::from_chars for the rest. Both give the same text and values as
// printf("%1.<d>e") and strtod.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "context.h"
#include "numbers.h"
#include "text.h"

namespace {
constexpr const char* kModule = "tqshare";
constexpr int kSite = 30000;
}  // namespace

int tqs_real_digits(tq_dialect d) { return tqs_dialect_rules(d).real_digits; }

namespace {
typedef unsigned __int128 u128;

// 5^0 .. 5^55 (5^55 < 2^128).
struct pow5_table {
  u128 v[56];
  constexpr pow5_table() : v() {
    u128 p = 1;
    for (int i = 0; i < 56; ++i, p *= 5) v[i] = p;
  }
};
constexpr pow5_table kPow5;

constexpr uint64_t kTen[] = {1ULL,
                             10ULL,
                             100ULL,
                             1000ULL,
                             10000ULL,
                             100000ULL,
                             1000000ULL,
                             10000000ULL,
                             100000000ULL,
                             1000000000ULL,
                             10000000000ULL,
                             100000000000ULL,
                             1000000000000ULL,
                             10000000000000ULL,
                             100000000000000ULL,
                             1000000000000000ULL,
                             10000000000000000ULL,
                             100000000000000000ULL,
                             1000000000000000000ULL,
                             10000000000000000000ULL};

// "00" .. "99".
struct pairs_table {
  char d[200];
  constexpr pairs_table() : d() {
    for (int i = 0; i < 100; ++i) {
      d[2 * i] = static_cast<char>('0' + i / 10);
      d[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr pairs_table kPairs;

// The eight digits of n < 10^8 at p, most significant first: the halves,
// quarters and digits are split in the lanes of one 64-bit word (each
// product stays inside its lane).
inline void put8(char* p, uint32_t n) {
  uint64_t x = n / 10000 | static_cast<uint64_t>(n % 10000) << 32;  // 2 lanes of 32 bits
  uint64_t q = (x * 10486 >> 20) & 0x0000007F0000007FULL;           // lane / 100
  x = q | (x - q * 100) << 16;                                      // 4 lanes of 16 bits
  q = (x * 103 >> 10) & 0x000F000F000F000FULL;                      // lane / 10
  x = q | (x - q * 10) << 8;                                        // 8 lanes of 8 bits
  x += 0x3030303030303030ULL;
  std::memcpy(p, &x, 8);  // the first digit in the lowest byte: little-endian order
}

// The same for the four digits of n < 10^4, in two lanes of 16 bits.
inline uint32_t put4(uint32_t n) {
  uint32_t x = n / 100 | (n % 100) << 16;            // 2 lanes of 16 bits
  const uint32_t q = (x * 103 >> 10) & 0x000F000FU;  // lane / 10
  x = q | (x - q * 10) << 8;                         // 4 lanes of 8 bits
  return x + 0x30303030U;
}

int format_library(char* buf, double v, int digits) {
  std::to_chars_result r =
      std::to_chars(buf, buf + TQS_REAL_CHARS, v, std::chars_format::scientific, digits);
  *r.ptr = '\0';
  return static_cast<int>(r.ptr - buf);
}
}  // namespace

// "%1.16e" and "%1.17e" (n = 17 or 18 significant digits) of a nonzero
// normal v = m 2^e (m < 2^53) with 0 <= t <= 55 below, that is about
// 1e-38 <= |v| < 1e17; std::to_chars for the rest.
//
// Exactness: with e2 = floor(log2 |v|), E = floor(e2 log10 2) gives
// 10^E <= |v| < 10^(E+2), so |v| 10^t lies in [10^(n-1), 10^(n+1)) for
// t = n - 1 - E. Then |v| 10^t = m 5^t 2^(e+t) exactly: the product
// m 5^t (at most 181 bits) is formed in full and shifted so that z holds
// |v| 10^t with 64 bits of fraction, and sticky tells whether any bit was
// shifted out. The integer part q and the fraction decide the rounding to
// nearest, ties to even, on the exact value, as printf rounds; when q has
// n + 1 digits, its last digit joins the fraction. Tested against snprintf
// on the edge cases and on random doubles of every magnitude
// (tests/shared/numbers_test.cpp; bench/format_check for 10^8 of them).
int tqs_format_real(char* buf, double v, int digits) {
  if (digits != 16 && digits != 17) return format_library(buf, v, digits);
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  const uint64_t fraction = bits & ((1ULL << 52) - 1);
  char* p = buf;
  if (biased == 0 && fraction == 0) {  // zero and negative zero
    if (bits >> 63) *p++ = '-';
    p[0] = '0';
    p[1] = '.';
    std::memset(p + 2, '0', static_cast<size_t>(digits));
    std::memcpy(p + 2 + digits, "e+00", 5);
    return static_cast<int>(p + 6 + digits - buf);
  }
  if (biased == 0 || biased == 0x7FF) return format_library(buf, v, digits);  // subnormal, inf, nan
  const int n = digits + 1;
  const uint64_t m = fraction | 1ULL << 52;
  const int e = biased - 1075;              // |v| = m 2^e
  int E = ((biased - 1023) * 78913) >> 18;  // floor(e2 log10 2), exact for |e2| < 2600
  const int t = n - 1 - E;
  if (t < 0 || t > 55) return format_library(buf, v, digits);
  const u128 p5 = kPow5.v[t];
  const int s = e + t;
  u128 z;  // |v| 10^t 2^64, truncated
  bool sticky = false;
  if (s >= 0) {
    // |v| 10^t is an integer below 10^19: m 5^t 2^s fits 64 bits
    z = static_cast<u128>(m * static_cast<uint64_t>(p5) << s) << 64;
  } else {
    const u128 low = static_cast<u128>(m) * static_cast<uint64_t>(p5);
    const u128 high = static_cast<u128>(m) * static_cast<uint64_t>(p5 >> 64);
    const uint64_t x0 = static_cast<uint64_t>(low);
    const u128 x1 = (low >> 64) + high;  // m 5^t = x1 2^64 + x0
    const int shift = -s;                // |v| 10^t = m 5^t / 2^shift
    if (shift <= 64) {
      z = (x1 << 64 | x0) << (64 - shift);  // m 5^t < 10^19 2^64: x1 < 2^64
    } else if (shift < 128) {
      const int k = shift - 64;
      z = x1 << (64 - k) | x0 >> k;
      sticky = (x0 << (64 - k)) != 0;
    } else {
      return format_library(buf, v, digits);  // not reached: shift <= 126 for t <= 55
    }
  }
  uint64_t q = static_cast<uint64_t>(z >> 64);
  const uint64_t f = static_cast<uint64_t>(z);
  bool up;
  if (q >= kTen[n]) {  // |v| >= 10^(E+1): one digit less after the point
    ++E;
    const uint64_t d = q % 10;
    q /= 10;
    up = d > 5 || (d == 5 && (f != 0 || sticky || (q & 1)));
  } else {
    up = f > 1ULL << 63 || (f == 1ULL << 63 && (sticky || (q & 1)));
  }
  if (up && ++q == kTen[n]) {  // 9.99..95 rounds to 1.00..0e(E+1)
    q = kTen[n - 1];
    ++E;
  }
  if (bits >> 63) *p++ = '-';
  const uint64_t head = q / kTen[16];  // the first n - 16 digits
  const uint64_t tail = q - head * kTen[16];
  if (n == 17) {
    p[0] = static_cast<char>('0' + head);
    p[1] = '.';
    p += 2;
  } else {
    p[0] = kPairs.d[2 * head];
    p[1] = '.';
    p[2] = kPairs.d[2 * head + 1];
    p += 3;
  }
  const uint32_t upper = static_cast<uint32_t>(tail / kTen[8]);
  put8(p, upper);
  put8(p + 8, static_cast<uint32_t>(tail - upper * kTen[8]));
  p += 16;
  p[0] = 'e';
  p[1] = E < 0 ? '-' : '+';
  const int a = E < 0 ? -E : E;  // below 100 for 0 <= t <= 55
  p[2] = kPairs.d[2 * a];
  p[3] = kPairs.d[2 * a + 1];
  p[4] = '\0';
  return static_cast<int>(p + 4 - buf);
}

// Below 10^8, the eight digits of put8 shifted so that the leading zeros go,
// stored as one word; longer numbers and negative ones by std::to_chars.
int tqs_format_int(char* buf, long long v) {
  if (v < 0 || v >= 100000000) {
    return static_cast<int>(std::to_chars(buf, buf + TQS_INT_CHARS, v).ptr - buf);
  }
  const uint32_t n = static_cast<uint32_t>(v);
  // the digits of n (1 for 0): below, from its bit length by 1233 / 4096
  // (just above log10 2), is one less or the count itself; one more when n
  // reaches 10^below
  const int bits = 32 - __builtin_clz(n | 1);
  const int below = bits * 1233 >> 12;
  const int digits = below + ((n | 1) >= kTen[below]);
  if (n < 10000) {  // the common short numbers: half the work
    const uint32_t x = put4(n) >> 8 * (4 - digits);
    std::memcpy(buf, &x, 4);
    return digits;
  }
  char eight[8];
  put8(eight, n);
  uint64_t x;
  std::memcpy(&x, eight, 8);
  x >>= 8 * (8 - digits);  // the leading zeros are the lowest bytes: little-endian order
  std::memcpy(buf, &x, 8);
  return digits;
}

namespace {
// isspace of the "C" locale, the programs' only one, as a table: no call
// per character.
struct space_table {
  bool space[256];
  constexpr space_table() : space() {
    for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) space[static_cast<unsigned char>(c)] = true;
  }
};
constexpr space_table kSpace;
inline bool is_space(char c) { return kSpace.space[static_cast<unsigned char>(c)]; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whatever strtod would take: the rare forms (hexadecimal, inf, nan) and the
// values out of double range, which from_chars refuses but "%lf" maps to
// infinity, zero or a subnormal.
bool parse_real_slow(const char* s, const char* e, double* out, const char** end) {
  // the word only: a number never holds a blank, and copying the rest of a
  // large file for each such number would make reading it quadratic
  const char* word_end = s;
  while (word_end < e && !is_space(*word_end)) ++word_end;
  std::string copy(s, static_cast<size_t>(word_end - s));
  char* stop = nullptr;
  double v = std::strtod(copy.c_str(), &stop);
  if (stop == copy.c_str()) return false;
  *out = v;
  *end = s + (stop - copy.c_str());
  return true;
}
// The value of each byte as a hexadecimal digit, -1 for the others: a table,
// because the digits of a real mix 0-9 and a-f unpredictably.
struct hex_table {
  signed char value[256];
  constexpr hex_table() : value() {
    for (int c = 0; c < 256; ++c)
      value[c] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                 : -1);
  }
};
constexpr hex_table kHex;
inline int hex_digit(char c) { return kHex.value[static_cast<unsigned char>(c)]; }

// The exponent at p, after its letter: a sign or none, then digits (their
// value held at 100000 and above, beyond any double). Where it ends, or
// nullptr when no digit comes, the letter then being no part of the number.
const char* exponent_after(const char* p, const char* e, long long* exponent) {
  const bool minus = p < e && *p == '-';
  if (p < e && (*p == '-' || *p == '+')) ++p;
  if (!(p < e && is_digit(*p))) return nullptr;
  long long x = 0;
  for (; p < e && is_digit(*p); ++p)
    if (x < 100000) x = x * 10 + (*p - '0');
  *exponent = minus ? -x : x;
  return p;
}

// The hexadecimal real [p, e) after its 0x, when its digits fit in 53 bits
// and its value is a normal double: then ldexp is exact, the value strtod
// gives. False for any other text (the caller rounds it).
bool parse_hex_exact(const char* p, const char* e, double* v, const char** end) {
  uint64_t m = 0;
  long long shift = 0;
  bool any = false;
  for (; p < e && hex_digit(*p) >= 0; ++p, any = true) {
    if (m >> 49) return false;
    m = m * 16 + static_cast<uint64_t>(hex_digit(*p));
  }
  if (p < e && *p == '.') {
    for (++p; p < e && hex_digit(*p) >= 0; ++p, any = true) {
      if (m >> 49) return false;
      m = m * 16 + static_cast<uint64_t>(hex_digit(*p));
      shift -= 4;
    }
  }
  if (!any) return false;
  if (p < e && (*p == 'p' || *p == 'P')) {
    long long exponent = 0;
    if (const char* q = exponent_after(p + 1, e, &exponent)) {  // else the p is not part of it
      shift += exponent;
      p = q;
    }
  }
  if (m == 0) {
    *v = 0;
  } else {
    const int bits = 64 - __builtin_clzll(m);
    const long long top = shift + bits - 1;  // the power of two of the leading bit
    if (top > 1023 || top < -1022) return false;
    *v = std::ldexp(static_cast<double>(m), static_cast<int>(shift));
  }
  *end = p;
  return true;
}

// The value strtod gives a decimal [p, e) that from_chars found outside the
// doubles: infinity above them, 0 below (the subnormals are in range), by
// the decimal magnitude of the number.
double beyond_range(const char* p, const char* e) {
  long long digits = 0;      // significant digits before the point; else minus the
  bool significant = false;  // zeros between the point and the first digit
  while (p < e && is_digit(*p)) {
    significant = significant || *p != '0';
    if (significant) ++digits;
    ++p;
  }
  if (p < e && *p == '.') {
    for (++p; p < e && is_digit(*p); ++p) {
      if (*p != '0') significant = true;
      if (!significant) --digits;
    }
  }
  long long exponent = 0;
  if (p < e && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool minus = p < e && *p == '-';
    if (p < e && (*p == '-' || *p == '+')) ++p;
    for (; p < e && is_digit(*p); ++p)
      if (exponent < 1000000000) exponent = exponent * 10 + (*p - '0');
    if (minus) exponent = -exponent;
  }
  return exponent + digits > 0 ? HUGE_VAL : 0.0;
}

// The fast exact path of the reader. A decimal of at most 19 significant
// digits is w * 10^q with w an integer of 64 bits. When w < 2^53 and
// |q| <= 22, both w and 10^q are doubles, so one product or quotient rounds
// the value once, correctly. Otherwise w * 5^q is taken from a 128-bit
// truncation T of 5^q (T <= 5^q * 2^shift < T + 1): the 192-bit product
// w * T falls short of the true one by less than 2^64, so its leading 53
// bits, its rounding bit and whether anything is left below that bit are
// exact unless a carry or an exact half-way could be hidden there; those
// rare texts, and every other form, go to from_chars.
constexpr int kPow5Min = -128, kPow5Max = 128;

// A natural number of 512 bits, only to build the table below when compiling.
struct wide {
  uint32_t d[16];
};
constexpr int wide_bits(const wide& a) {
  for (int i = 15; i >= 0; --i)
    if (a.d[i])
      for (int b = 31; b >= 0; --b)
        if (a.d[i] >> b & 1) return 32 * i + b + 1;
  return 0;
}
constexpr bool wide_bit(const wide& a, int i) {
  return i >= 0 && i < 512 && (a.d[i / 32] >> (i % 32) & 1);
}
// The 64 bits of a from bit low up (below bit 0 they are zeros).
constexpr uint64_t wide_bits64(const wide& a, int low) {
  uint64_t r = 0;
  for (int b = 63; b >= 0; --b) r = r << 1 | (wide_bit(a, low + b) ? 1 : 0);
  return r;
}

struct pow5_entry {
  uint64_t hi, lo;  // T, the top 128 bits of 5^q * 2^shift, truncated
  int shift;
};
struct pow5_wide_table {
  pow5_entry e[kPow5Max - kPow5Min + 1];
  constexpr pow5_wide_table() : e() {
    wide p = {};  // 5^n
    p.d[0] = 1;
    wide r = {};  // floor(2^511 / 5^n): its top bits are those of 2^k / 5^n for any k
    r.d[15] = uint32_t{1} << 31;
    for (int n = 0; n <= 128; ++n) {
      const int bits = wide_bits(p);
      if (n <= kPow5Max)  // 5^n, its top 128 bits
        e[n - kPow5Min] = {wide_bits64(p, bits - 64), wide_bits64(p, bits - 128), 128 - bits};
      if (n > 0 && -n >= kPow5Min) {  // 2^(127 + bits) / 5^n, the top 128 bits of 2^511 / 5^n
        uint64_t rest = 0;            // r /= 5
        for (int k = 15; k >= 0; --k) {
          const uint64_t t = rest << 32 | r.d[k];
          r.d[k] = static_cast<uint32_t>(t / 5);
          rest = t % 5;
        }
        const int rbits = wide_bits(r);
        e[-n - kPow5Min] = {wide_bits64(r, rbits - 64), wide_bits64(r, rbits - 128), 127 + bits};
      }
      uint64_t carry = 0;  // p *= 5
      for (int k = 0; k < 16; ++k) {
        const uint64_t t = uint64_t{p.d[k]} * 5 + carry;
        p.d[k] = static_cast<uint32_t>(t);
        carry = t >> 32;
      }
    }
  }
};
constexpr pow5_wide_table kPow5Wide;

constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Eight characters, the first in the low byte: all digits?
inline bool eight_digits(uint64_t v) {
  return (((v + 0x4646464646464646) | (v - 0x3030303030303030)) & 0x8080808080808080) == 0;
}
// The value of eight digits, the first in the low byte: pairs, then fours,
// then the eight, each step by one multiplication.
inline uint64_t eight_digits_value(uint64_t v) {
  constexpr uint64_t kLow = 0x000000FF000000FF;
  v -= 0x3030303030303030;
  v = v * 10 + (v >> 8);
  return ((v & kLow) * (100 + (uint64_t{1000000} << 32)) +
          (v >> 16 & kLow) * (1 + (uint64_t{10000} << 32))) >>
         32;
}
inline uint64_t load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// w * 10^q when both are doubles: one rounding, the right one.
inline bool exact_product(uint64_t w, long long q, double* v) {
  if (w <= uint64_t{1} << 53 && q >= -22 && q <= 22) {
    const double d = static_cast<double>(w);
    *v = q < 0 ? d / kPow10[-q] : d * kPow10[q];
    return true;
  }
  return false;
}
// The same without the trailing zeros of w, for the values the doubles hold
// exactly, as 1.0000000000000000e+00, which the path below cannot tell.
bool exact_without_zeros(uint64_t w, long long q, double* v) {
  if (w % 10 != 0) return false;
  do {
    w /= 10;
    ++q;
  } while (w % 10 == 0);
  return exact_product(w, q, v);
}

// w * 10^q (w > 0, w < 10^19), correctly rounded, when the fast path can
// tell it; false leaves the number to from_chars.
inline bool decimal_value(uint64_t w, long long q, double* v) {
  if (exact_product(w, q, v)) return true;
  if (q < kPow5Min || q > kPow5Max) return false;
  const pow5_entry& t = kPow5Wide.e[q - kPow5Min];
  const int lz = __builtin_clzll(w);
  const uint64_t wn = w << lz;
  const u128 a = static_cast<u128>(wn) * t.lo, b = static_cast<u128>(wn) * t.hi;
  const u128 mid = static_cast<u128>(static_cast<uint64_t>(b)) + (a >> 64);
  const uint64_t p0 = static_cast<uint64_t>(a), p1 = static_cast<uint64_t>(mid);
  const uint64_t p2 = static_cast<uint64_t>(b >> 64) + static_cast<uint64_t>(mid >> 64);
  const int upper = static_cast<int>(p2 >> 63);  // the product's leading bit: 191 or 190
  const int under = 9 + upper;                   // bits of p2 below the rounding bit
  const uint64_t below = p2 & ((uint64_t{1} << under) - 1);
  const uint64_t round = p2 >> under & 1;
  if ((below == (uint64_t{1} << under) - 1 && p1 == ~uint64_t{0}) ||  // a carry hidden?
      (round && below == 0 && p1 == 0 && p0 == 0))                    // half-way, or above?
    return exact_without_zeros(w, q, v);
  uint64_t m = (p2 >> (under + 1)) + round;
  long long power = 190 + upper - 52 + q - lz - t.shift;  // the value is m * 2^power
  if (m == uint64_t{1} << 53) {
    m >>= 1;
    ++power;
  }
  const long long biased = power + 52 + 1023;
  if (biased < 1 || biased > 2046) return false;  // subnormal or beyond the doubles
  const uint64_t bits = static_cast<uint64_t>(biased) << 52 | (m & ((uint64_t{1} << 52) - 1));
  std::memcpy(v, &bits, sizeof bits);
  return true;
}

// The real at p (p < e) in the layout the exchange files write it: a sign
// or none, a digit, the point, 16 or 17 digits, e, a sign, 2 or 3 digits,
// then no digit. 1: read; 0: another layout; -1: this layout, but a value
// the fast path cannot tell.
inline int parse_exchange_real(const char* p, const char* e, double* out, const char** end) {
  const bool negative = *p == '-';
  p += negative | (*p == '+');  // no branch: the signs of a file's reals come in any order
  if (e - p < 22 || !is_digit(p[0]) || p[1] != '.') return 0;
  const uint64_t a = load8(p + 2), b = load8(p + 10);
  if (!eight_digits(a) || !eight_digits(b)) return 0;
  uint64_t w = static_cast<uint64_t>(p[0] - '0') * 10000000000000000 +
               eight_digits_value(a) * 100000000 + eight_digits_value(b);
  long long q = -16;
  const char* t = p + 18;
  if (is_digit(*t)) {
    w = w * 10 + static_cast<uint64_t>(*t++ - '0');
    q = -17;
  }
  if (e - t < 4 || (t[0] != 'e' && t[0] != 'E') || (t[1] != '-' && t[1] != '+') ||
      !is_digit(t[2]) || !is_digit(t[3]))
    return 0;
  long long x = (t[2] - '0') * 10 + (t[3] - '0');
  const bool minus = t[1] == '-';
  t += 4;
  if (t < e && is_digit(*t)) {
    x = x * 10 + (*t++ - '0');
    if (t < e && is_digit(*t)) return 0;
  }
  double v = 0;
  if (w != 0 && !decimal_value(w, q + (minus ? -x : x), &v)) return -1;
  uint64_t bits;  // the sign put in without a branch either
  std::memcpy(&bits, &v, sizeof bits);
  bits ^= static_cast<uint64_t>(negative) << 63;
  std::memcpy(out, &bits, sizeof bits);
  *end = t;
  return 1;
}

// The decimal at p (a digit, or a point before one), without its sign: its
// value, correctly rounded, and its end, when the fast path can tell them;
// false leaves the number to from_chars.
bool parse_decimal_fast(const char* p, const char* e, double* v, const char** end) {
  uint64_t w = 0;
  int digits = 0;  // digits in w from its first significant one: w < 10^digits
  long long q = 0;
  while (p < e && *p == '0') ++p;
  for (; p < e && is_digit(*p); ++p) {
    if (digits == 19) return false;
    w = w * 10 + static_cast<uint64_t>(*p - '0');
    ++digits;
  }
  if (p < e && *p == '.') {
    const char* point = ++p;
    if (digits == 0) {
      while (p + 8 <= e && load8(p) == 0x3030303030303030) p += 8;
      while (p < e && *p == '0') ++p;
    }
    for (; digits <= 11 && p + 8 <= e && eight_digits(load8(p)); p += 8, digits += 8)
      w = w * 100000000 + eight_digits_value(load8(p));
    for (; p < e && is_digit(*p); ++p) {
      if (digits == 19) return false;
      w = w * 10 + static_cast<uint64_t>(*p - '0');
      ++digits;
    }
    q = point - p;
  }
  if (p < e && (*p == 'e' || *p == 'E')) {
    long long x = 0;
    if (const char* t = exponent_after(p + 1, e, &x)) {  // else the e is not part of the number
      q += x;
      p = t;
    }
  }
  *v = 0;
  if (digits != 0 && !decimal_value(w, q, v)) return false;
  *end = p;
  return true;
}
}  // namespace

// [s, e) holds the text; e must be readable (a terminator or more text).
bool tqs_parse_real_range(const char* s, const char* e, double* out, const char** end) {
  const char* p = s;
  while (p < e && is_space(*p)) ++p;
  const int layout = p < e ? parse_exchange_real(p, e, out, end) : 0;
  if (layout > 0) return true;
  const char* start = p;
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p >= e) return false;
  if (!(is_digit(*p) || (*p == '.' && p + 1 < e && is_digit(p[1])))) {
    // no plain decimal: perhaps inf, nan or nothing at all
    return parse_real_slow(start, e, out, end);
  }
  double v = 0;
  if (*p == '0' && p + 1 < e && (p[1] == 'x' || p[1] == 'X')) {
    // hexadecimal: the digits after 0x, exactly when they fit a double's
    // mantissa, else correctly rounded as strtod does
    if (parse_hex_exact(p + 2, e, &v, end)) {
      *out = negative ? -v : v;
      return true;
    }
    // from_chars would take a sign, inf or nan after the 0x, which strtod
    // does not: only digits go to it
    const char* x = p + 2;
    const bool digits =
        x < e && (hex_digit(*x) >= 0 || (*x == '.' && x + 1 < e && hex_digit(x[1]) >= 0));
    const std::from_chars_result h = digits
                                         ? std::from_chars(x, e, v, std::chars_format::hex)
                                         : std::from_chars_result{x, std::errc::invalid_argument};
    if (h.ec != std::errc() || h.ptr == p + 2) return parse_real_slow(start, e, out, end);
    *out = negative ? -v : v;
    *end = h.ptr;
    return true;
  }
  if (layout == 0 && parse_decimal_fast(p, e, &v, end)) {
    *out = negative ? -v : v;
    return true;
  }
  std::from_chars_result r = std::from_chars(p, e, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range)
    v = beyond_range(p, r.ptr);
  else if (r.ec != std::errc())
    return false;
  *out = negative ? -v : v;
  *end = r.ptr;
  return true;
}

bool tqs_parse_int_range(const char* s, const char* e, int* out, const char** end) {
  const char* p = s;
  while (p < e && is_space(*p)) ++p;
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p >= e || !is_digit(*p)) return false;
  long long v = 0;
  while (p < e && is_digit(*p)) {
    v = v * 10 + (*p++ - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 2;
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;  // a count past 32 bits is not a count
  *out = static_cast<int>(v);
  *end = p;
  return true;
}

bool tqs_parse_int(const char* s, int* out, const char** end) {
  const char* stop = s;
  bool ok = tqs_parse_int_range(s, s + std::strlen(s), out, &stop);
  if (end) *end = stop;
  return ok;
}

bool tqs_parse_real(const char* s, double* out, const char** end) {
  const char* stop = s;
  bool ok = tqs_parse_real_range(s, s + std::strlen(s), out, &stop);
  if (end) *end = stop;
  return ok;
}

// ---------------------------------------------------------------------------
// Scanner
// ---------------------------------------------------------------------------
namespace {
// The inputs mapped now. A file cut while it is read makes a read of its
// lost pages fault (SIGBUS), in the thread that reads it: the handler puts
// zeros there, which read as the end of the text, and notes the cut for
// that thread's tqs_input_was_cut. Two threads may map files at once: the
// slots change under a lock, each change between two steps of its version
// (odd while it changes), so that the handler reads a slot's start and
// length of one mapping, never of two.
constexpr int kMapSlots = 16;
struct mapped_range {
  std::atomic<unsigned> version{0};
  std::atomic<const char*> start{nullptr};
  std::atomic<size_t> length{0};
};
static_assert(std::atomic<unsigned>::is_always_lock_free &&
                  std::atomic<const char*>::is_always_lock_free &&
                  std::atomic<size_t>::is_always_lock_free,
              "the handler reads the slots");
mapped_range g_mapped[kMapSlots];
std::mutex g_mapped_lock;
thread_local volatile sig_atomic_t g_cut = 0;
uintptr_t g_page = 4096;

// Sets a slot (the lock held).
void set_slot(mapped_range& m, const char* start, size_t length) {
  m.version.fetch_add(1);
  m.start.store(start);
  m.length.store(length);
  m.version.fetch_add(1);
}

extern "C" void zeros_where_the_file_was_cut(int sig, siginfo_t* info, void*) {
  const char* at = static_cast<const char*>(info->si_addr);
  for (const mapped_range& m : g_mapped) {
    const char* start;
    size_t length;
    for (unsigned before;;) {  // a slot that changes meanwhile is read again
      before = m.version.load();
      start = m.start.load();
      length = m.length.load();
      if (before % 2 == 0 && m.version.load() == before) break;
    }
    if (start == nullptr || at < start || at >= start + length) continue;
    const uintptr_t from = reinterpret_cast<uintptr_t>(at) & ~(g_page - 1);
    const uintptr_t end =
        (reinterpret_cast<uintptr_t>(start) + length + g_page - 1) & ~(g_page - 1);
    if (mmap(reinterpret_cast<void*>(from), end - from, PROT_READ,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      g_cut = 1;
      return;
    }
  }
  std::signal(sig, SIG_DFL);  // not a mapped input: the fault ends the process as usual
}

// Notes a new mapping in a free slot, the handler set up with the first;
// -1 when all are taken (the file is then read as a stream).
int note_mapping(const char* start, size_t length) {
  std::lock_guard<std::mutex> hold(g_mapped_lock);
  static bool handler = false;
  if (!handler) {
    handler = true;
    g_page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    struct sigaction a = {};
    a.sa_sigaction = zeros_where_the_file_was_cut;
    a.sa_flags = SA_SIGINFO;
    sigemptyset(&a.sa_mask);
    sigaction(SIGBUS, &a, nullptr);
  }
  for (int i = 0; i < kMapSlots; ++i) {
    if (g_mapped[i].start.load() != nullptr) continue;
    set_slot(g_mapped[i], start, length);
    return i;
  }
  return -1;
}

// Frees the slot of a mapping that is about to end.
void forget_mapping(int slot) {
  std::lock_guard<std::mutex> hold(g_mapped_lock);
  set_slot(g_mapped[slot], nullptr, 0);
}
}  // namespace

bool tqs_input_was_cut() {
  const bool cut = g_cut != 0;
  g_cut = 0;
  return cut;
}

void tqs_note_input_cut() { g_cut = 1; }

bool tqs_scan_load(tqw& w, FILE* f, tqs_scanner& sc) {
  sc = tqs_scanner();
  // A regular file read from its start is mapped: no copy of a text of
  // hundreds of megabytes. The map ends in zeros past the file unless the
  // file fills its last page, which is then read as any other stream.
  struct stat st;
  const long page = sysconf(_SC_PAGESIZE);
  if (std::ftell(f) == 0 && fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      page > 0 && st.st_size % page != 0) {
    const size_t length = static_cast<size_t>(st.st_size);
    void* map = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fileno(f), 0);
    const int slot = map == MAP_FAILED ? -1 : note_mapping(static_cast<const char*>(map), length);
    if (map != MAP_FAILED && slot < 0) munmap(map, length);
    if (slot >= 0) {
      sc.hold.reset(static_cast<const char*>(map), [length, slot](const char* p) {
        forget_mapping(slot);
        munmap(const_cast<char*>(p), length);
      });
      sc.text = sc.hold.get();
      sc.size = length;
      std::fseek(f, 0, SEEK_END);
      return true;
    }
  }
  std::string all;
  char chunk[1 << 16];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) all.append(chunk, n);
  if (std::ferror(f)) {
    TQ_RAISE(w, TQ_FILE, "read failed: filename %s: %s\n", w.filename, std::strerror(errno));
    return false;
  }
  std::shared_ptr<std::string> copy = std::make_shared<std::string>(std::move(all));
  sc.hold = std::shared_ptr<const char>(copy, copy->c_str());
  sc.text = copy->c_str();
  sc.size = copy->size();
  return true;
}

namespace {
// Skips white space; false (and at_end set) when nothing is left.
bool skip_space(tqs_scanner& sc) {
  const char* t = sc.text;
  size_t n = sc.size;
  while (sc.pos < n && is_space(t[sc.pos])) ++sc.pos;
  sc.at_end = sc.pos >= n;
  if (sc.at_end) std::snprintf(sc.problem, sizeof sc.problem, "%s", "end of file");
  return !sc.at_end;
}

void note_bad_word(tqs_scanner& sc) {
  const char* t = sc.text + sc.pos;
  size_t n = 0;
  while (t[n] && !is_space(t[n]) && n < sizeof sc.bad - 1) ++n;
  std::memcpy(sc.bad, t, n);
  sc.bad[n] = '\0';
  std::snprintf(sc.problem, sizeof sc.problem, "'%s' is not a number", tqs_shown(sc.bad).c_str());
}
}  // namespace

namespace {
// The next number by parse (a prefix conversion over a range).
template <class T>
bool scan_number(tqs_scanner& sc, T* v, bool (*parse)(const char*, const char*, T*, const char**)) {
  if (!skip_space(sc)) return false;
  const char* s = sc.text + sc.pos;
  const char* end = s;
  if (!parse(s, sc.text + sc.size, v, &end)) {
    note_bad_word(sc);
    return false;
  }
  sc.pos += static_cast<size_t>(end - s);
  return true;
}
}  // namespace

bool tqs_scan_int(tqs_scanner& sc, int* v) {
  // The common word first: up to nine digits, no sign, then a character that
  // is not a digit (the text ends in a NUL). Anything else takes the general
  // path, which gives the same value or the same failure.
  const char* t = sc.text;
  size_t p = sc.pos;
  while (is_space(t[p])) ++p;
  if (p < sc.size) {
    const char* s = t + p;
    unsigned d = static_cast<unsigned>(s[0] - '0');
    if (d < 10) {
      unsigned value = d;
      int n = 1;
      while (n < 9 && (d = static_cast<unsigned>(s[n] - '0')) < 10) {
        value = value * 10 + d;
        ++n;
      }
      if (static_cast<unsigned>(s[n] - '0') >= 10) {
        *v = static_cast<int>(value);
        sc.pos = p + static_cast<size_t>(n);
        sc.at_end = false;
        return true;
      }
    }
  }
  return scan_number(sc, v, tqs_parse_int_range);
}

bool tqs_scan_real(tqs_scanner& sc, double* v) {
  // The layout of the exchange files first, as tqs_parse_real_range takes
  // it; anything else takes the general path.
  const char* t = sc.text;
  size_t p = sc.pos;
  while (is_space(t[p])) ++p;
  const char* end = nullptr;
  if (p < sc.size && parse_exchange_real(t + p, t + sc.size, v, &end) > 0) {
    sc.pos = static_cast<size_t>(end - t);
    sc.at_end = false;
    return true;
  }
  return scan_number(sc, v, tqs_parse_real_range);
}

bool tqs_scan_word(tqs_scanner& sc, std::string* word, size_t max) {
  if (!skip_space(sc)) return false;
  const char* t = sc.text;
  size_t start = sc.pos, n = sc.size;
  while (sc.pos < n && !is_space(t[sc.pos])) ++sc.pos;
  // a word longer than max is cut to max + 1 characters: its length is
  // known to be too much without copying it
  word->assign(t + start, std::min(sc.pos - start, max == SIZE_MAX ? max : max + 1));
  return true;
}

size_t tqs_scan_left(const tqs_scanner& sc) { return sc.pos < sc.size ? sc.size - sc.pos : 0; }

size_t tqs_scan_after_last_word(const tqs_scanner& sc, size_t from, const char* word) {
  const size_t n = std::strlen(word);
  if (n == 0) return SIZE_MAX;
  const char* t = sc.text;
  size_t end = sc.size;  // the search goes on in [from, end)
  while (end > from) {
    const void* hit = memrchr(t + from, word[0], end - from);
    if (hit == nullptr) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - t);
    if (at + n <= sc.size && std::memcmp(t + at, word, n) == 0 && (at == 0 || is_space(t[at - 1])) &&
        (at + n == sc.size || is_space(t[at + n])))
      return at + n;
    end = at;
  }
  return SIZE_MAX;
}

bool tqs_scan_can_hold(const tqs_scanner& sc, long long count) {
  if (count <= 0) return true;
  return static_cast<unsigned long long>(count) <= (tqs_scan_left(sc) + 1) / 2;
}

// ---------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------
long long tqs_first_not_finite(const double* v, long long n) {
  for (long long k = 0; k < n; ++k)
    if (!std::isfinite(v[k])) return k;
  return -1;
}

tqs_out tqs_out_open(tqw& w, FILE* f) {
  tqs_out o;
  o.f = f;
  o.digits = tqs_real_digits(w.dialect);
  o.buf.reset(new char[TQS_OUT_CAP]);  // not zero-filled: only written pages are touched
  o.at = o.buf.get();
  o.end = o.buf.get() + (TQS_OUT_CAP - TQS_OUT_SLACK);
  return o;
}

void tqs_out_spill(tqs_out& o) {
  if (o.f && o.at > o.buf.get())
    std::fwrite(o.buf.get(), 1, static_cast<size_t>(o.at - o.buf.get()), o.f);
  o.at = o.buf.get();
}

void tqs_out_write(tqs_out& o, const char* s, size_t n) {
  if (n <= static_cast<size_t>(o.end - o.at)) {
    std::memcpy(o.at, s, n);
    o.at += n;
    return;
  }
  tqs_out_spill(o);
  if (n <= static_cast<size_t>(o.end - o.at)) {
    std::memcpy(o.at, s, n);
    o.at += n;
  } else if (o.f) {
    std::fwrite(s, 1, n, o.f);  // longer than the buffer: written as it is
  }
}

void tqs_out_int(tqs_out& o, long long v) {
  o.at += tqs_format_int(o.at, v);
  if (o.at > o.end) tqs_out_spill(o);
}

void tqs_out_real(tqs_out& o, double v) {
  o.at += tqs_format_real(o.at, v, o.digits);
  if (o.at > o.end) tqs_out_spill(o);
}

bool tqs_out_flush(tqw& w, const char* module, int line, tqs_out& o) {
  if (o.f == nullptr) return true;
  tqs_out_spill(o);
  if (std::fflush(o.f) != 0 || std::ferror(o.f)) {
    // errno still holds the reason of the write that failed
    tqs_raise(w, module, line, TQ_FILE, "write failed: filename %s: %s\n", w.filename,
              std::strerror(errno != 0 ? errno : EIO));
    return false;
  }
  return true;
}

int tqs_format_identity(char* buf, long long bytes, unsigned long long hash) {
  std::to_chars_result r = std::to_chars(buf, buf + 24, bytes);
  char* p = r.ptr;
  *p++ = ' ';
  for (int shift = 60; shift >= 0; shift -= 4) *p++ = "0123456789abcdef"[(hash >> shift) & 15];
  *p = '\0';
  return static_cast<int>(p - buf);
}
