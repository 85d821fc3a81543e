// The one place that formats reals for the exchange files and converts text
// to numbers. Formatting uses std::to_chars and parsing std::from_chars,
// which give the same text and values as printf("%1.<d>e") and strtod.
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tqshare.h"

int tqs_real_digits(tq_dialect d) { return d == TQ_DIALECT_TQG ? 17 : 16; }

int tqs_format_real(char* buf, double v, int digits) {
  std::to_chars_result r = std::to_chars(buf, buf + 40, v, std::chars_format::scientific, digits);
  *r.ptr = '\0';
  return static_cast<int>(r.ptr - buf);
}

namespace {
inline bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whatever strtod would take: the rare forms (hexadecimal, inf, nan) and the
// values out of double range, which from_chars refuses but "%lf" maps to
// infinity, zero or a subnormal.
bool parse_real_slow(const char* s, const char* e, double* out, const char** end) {
  std::string copy(s, static_cast<size_t>(e - s));
  char* stop = nullptr;
  double v = std::strtod(copy.c_str(), &stop);
  if (stop == copy.c_str()) return false;
  *out = v;
  *end = s + (stop - copy.c_str());
  return true;
}
}  // namespace

// [s, e) holds the text; e must be readable (a terminator or more text).
bool tqs_parse_real_range(const char* s, const char* e, double* out, const char** end) {
  const char* p = s;
  while (p < e && is_space(*p)) ++p;
  const char* start = p;
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p >= e) return false;
  if (!(is_digit(*p) || (*p == '.' && p + 1 < e && is_digit(p[1])))) {
    // no plain decimal: perhaps inf, nan or nothing at all
    return parse_real_slow(start, e, out, end);
  }
  if (*p == '0' && p + 1 < e && (p[1] == 'x' || p[1] == 'X'))
    return parse_real_slow(start, e, out, end);
  double v = 0;
  std::from_chars_result r = std::from_chars(p, e, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) return parse_real_slow(start, e, out, end);
  if (r.ec != std::errc()) return false;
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
