// The reader of reals against strtod: whatever the bytes, the same value
// (bit for bit, or both not a number), the same end, the same refusals; and
// a reader's scan of the same text takes the same number.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"

namespace {
bool same_value(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tqw w;
  fuzz_workspace(w, TQ_DIALECT_TQMC);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* s = text.c_str();  // strtod stops at the first NUL, as the reader does
  char* stop = nullptr;
  const double expected = std::strtod(s, &stop);
  double got = 0;
  const char* end = s;
  const bool read = tqs_parse_real(s, &got, &end);
  FUZZ_CHECK(w, read == (stop != s), "reads what strtod reads, refuses what it refuses");
  if (!read) return 0;
  FUZZ_CHECK(w, end == stop, "ends where strtod ends");
  FUZZ_CHECK(w, same_value(got, expected), "gives strtod's value");

  FILE* f = fuzz_file(data, static_cast<size_t>(stop - s));  // the number alone, as in a file
  if (f == nullptr) return 0;
  tqs_scanner sc;
  const bool loaded = tqs_scan_load(w, f, sc);
  std::fclose(f);
  if (!loaded) return 0;
  double scanned = 0;
  FUZZ_CHECK(w, tqs_scan_real(sc, &scanned), "a reader's scan takes it too");
  FUZZ_CHECK(w, same_value(scanned, expected) && sc.pos == static_cast<size_t>(stop - s),
             "a reader's scan takes the same number, whole");
  return 0;
}
