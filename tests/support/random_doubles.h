// Random finite doubles of every magnitude, for comparing the real formatter
// with printf: by the unit test on a sample and by bench/format_check on
// 10^8 of them. Header only, the standard library only.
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

}  // namespace random_doubles
