// Random finite doubles of every magnitude, for comparing the real formatter
// with printf, and random decimal texts, for comparing the real reader with
// strtod: by the unit tests on a sample and by bench/format_check on 10^8 of
// them. Header only, the standard library only.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace random_doubles {

inline double from_bits(uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// The kinds of draws, in turn.
enum kind {
  BITS,       // a uniform bit pattern: every binade, both signs (non-finite ones redrawn)
  DECIMAL,    // the double nearest a decimal of 1 to 17 random digits times 10^(-330 .. 310)
  BINADE,     // a uniform mantissa in a uniform binade of 2^-140 .. 2^64, where most reals are
  SHORT,      // the double nearest a decimal of 1 to 6 digits times 10^(-12 .. 12), as
              // people write them
  TIE,        // a halfway case of 17 or 18 digits (a 2^-k whose decimal expansion ends in
              // the 18th or 19th significant digit, a 5) or one of its neighbours
  SUBNORMAL,  // a uniform subnormal
  KINDS
};

inline const char* kind_name(int k) {
  static const char* names[] = {"bits", "decimal", "binade", "short", "tie", "subnormal"};
  return names[k];
}

// 10^p as a long double for p <= 19 (exact).
inline long double ten(int p) {
  long double r = 1;
  while (p-- > 0) r *= 10;
  return r;
}

inline double draw(std::mt19937_64& rng, int k) {
  switch (k) {
    case BITS:
      for (;;) {
        const double v = from_bits(rng());
        if (std::isfinite(v)) return v;
      }
    case DECIMAL:
    case SHORT: {
      const bool is_short = k == SHORT;
      const int digits = 1 + static_cast<int>(rng() % (is_short ? 6 : 17));
      char text[48];
      char* p = text;
      if (rng() & 1) *p++ = '-';
      for (int i = 0; i < digits; ++i) {
        *p++ = static_cast<char>('0' + (i == 0 ? 1 + rng() % 9 : rng() % 10));
        if (i == 0) *p++ = '.';
      }
      const int exponent =
          is_short ? static_cast<int>(rng() % 25) - 12 : static_cast<int>(rng() % 641) - 330;
      std::snprintf(p, 12, "e%d", exponent);
      const double v = std::strtod(text, nullptr);
      return std::isfinite(v) ? v : 1.5;
    }
    case BINADE: {
      const uint64_t b = rng();
      const uint64_t biased = 1023 - 140 + b % 205;
      return from_bits((b & 0x800FFFFFFFFFFFFFULL) | biased << 52);
    }
    case TIE: {
      // an odd a < 2^53 with a 5^k of n + 1 digits: a 2^-k has n + 1
      // significant digits, the last a 5, so that %.(n-1)e stops halfway
      const uint64_t b = rng();
      const int n = (b & 1) ? 17 : 18;
      const int kk = 2 + static_cast<int>((b >> 1) % 26);  // 2 .. 27
      long double lo = ten(n) / std::pow(5.0L, kk);
      long double hi = ten(n) * 10 / std::pow(5.0L, kk);
      if (lo < 1) lo = 1;
      if (hi > 9007199254740992.0L) hi = 9007199254740992.0L;
      if (lo >= hi) return 0.5;
      const long double u = std::uniform_real_distribution<double>(0, 1)(rng);
      uint64_t a = static_cast<uint64_t>(lo + (hi - lo) * u) | 1;
      if (a >= static_cast<uint64_t>(hi)) a -= 2;
      double v = std::ldexp(static_cast<double>(a), -kk);
      switch ((b >> 8) % 4) {
        case 1: v = std::nextafter(v, 0.0); break;
        case 2: v = std::nextafter(v, HUGE_VAL); break;
        case 3: v = -v; break;
        default: break;
      }
      return v;
    }
    default: {
      const uint64_t b = rng();
      return from_bits(b & 0x800FFFFFFFFFFFFFULL);
    }
  }
}

// A decimal text as people and programs write reals, into out (at least 80
// characters): a sign or none, 1 to 22 significant digits after 0 to 3
// leading zeros, the point anywhere or nowhere, an exponent or none, most of
// the values within 10^(+-40) and some out to 10^(+-400); one draw in four is
// a value half-way between two doubles written exactly (an odd t of 54 bits
// times 2^k, or divided by 2^k), or its neighbour in the last digit.
inline void draw_decimal_text(std::mt19937_64& rng, char* out) {
  char digits[48];
  int n = 0;           // significant digits
  long long tens = 0;  // the value is digits * 10^tens
  if (rng() % 4 == 0) {
    const uint64_t t = (uint64_t{1} << 53 | rng() >> 11) | 1;
    const int k = static_cast<int>(rng() % 12);
    unsigned __int128 v = t;
    if (rng() & 1) {
      v <<= k;  // t * 2^k
    } else {
      for (int i = 0; i < k; ++i) v *= 5;  // t / 2^k = t * 5^k / 10^k
      tens = -k;
    }
    char rev[48];
    int r = 0;
    for (; v; v /= 10) rev[r++] = static_cast<char>('0' + static_cast<int>(v % 10));
    while (r) digits[n++] = rev[--r];
    const int step = static_cast<int>(rng() % 3);  // 0: exact; 1, 2: a neighbour
    for (int i = n - 1; step && i >= 0; --i) {
      char& c = digits[i];
      if (step == 1 ? c != '9' : c != '0') {
        c = static_cast<char>(c + (step == 1 ? 1 : -1));
        break;
      }
      c = step == 1 ? '0' : '9';
    }
    if (digits[0] == '0') digits[0] = '1';
  } else {
    n = 1 + static_cast<int>(rng() % 22);
    for (int i = 0; i < n; ++i)
      digits[i] = static_cast<char>('0' + (i == 0 ? 1 + rng() % 9 : rng() % 10));
    tens = rng() % 8 == 0 ? static_cast<long long>(rng() % 801) - 400
                          : static_cast<long long>(rng() % 81) - 40 - n;
  }
  char* p = out;
  if (rng() % 3 == 0) *p++ = rng() & 1 ? '-' : '+';
  const int zeros = static_cast<int>(rng() % 4);
  const int point = static_cast<int>(rng() % (n + zeros + 2));  // digits before it
  const bool has_point = point <= n + zeros;
  for (int i = 0; i < n + zeros; ++i) {
    if (has_point && i == point) *p++ = '.';
    *p++ = i < zeros ? '0' : digits[i - zeros];
  }
  if (has_point && point == n + zeros) *p++ = '.';
  const long long exponent = tens + (has_point ? n + zeros - point : 0);
  if (exponent != 0 || rng() % 4 == 0)
    p += std::snprintf(p, 24, "%s%lld", rng() & 1 ? "e" : "E", exponent);
  *p = 0;
}

}  // namespace random_doubles
