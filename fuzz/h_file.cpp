// The size-map reader (HG, H, HC): an accepted map holds finite values and
// writes and reads back the same.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tqw w;
  fuzz_workspace(w, TQ_DIALECT_TQMC);
  h_data h;
  if (!fuzz_accepts(w, data, size, read_h, h)) return 0;
  check_h(w, h);
  fuzz_reads_back(w, h, write_h, read_h, same_h, "an accepted size map reads back the same");
  return 0;
}
