// The size-map reader (HG, H, HC): an accepted map holds finite values and
// writes and reads back the same.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tqw w;
  fuzz_workspace(w, TQ_DIALECT_TQMC);
  FILE* f = fuzz_file(data, size);
  if (f == nullptr) return 0;
  h_data h;
  read_h(w, f, h);
  std::fclose(f);
  if (w.status != 0) return 0;
  check_h(w, h);
  h_data back;
  const int status = fuzz_round_trip(
      w, [&](tqw& v, FILE* out) { write_h(v, out, h); },
      [&](tqw& v, FILE* in) { read_h(v, in, back); });
  FUZZ_CHECK(w, status == 0, "an accepted size map is written and read back");
  FUZZ_CHECK(w, same_h(h, back), "an accepted size map reads back the same");
  return 0;
}
