// The G reader: an accepted geometry keeps its counts and ranges, and writes
// and reads back the same.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tqw w;
  fuzz_workspace(w, TQ_DIALECT_TQMC);
  g_data g;
  if (!fuzz_accepts(w, data, size, read_g, g)) return 0;
  check_g(w, g);
  fuzz_reads_back(w, g, write_g, read_g, same_g, "an accepted G reads back the same");
  return 0;
}
