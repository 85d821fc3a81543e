// The end of a program whose invariant does not hold.
#include "invariants.h"

#include <cstdio>
#include <cstdlib>

void tqs_invariant_failed(const char* file, int line, const char* condition) {
  std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}
