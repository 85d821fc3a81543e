// The G reader: an accepted geometry keeps its counts and ranges, and writes
// and reads back the same.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tqw w;
  fuzz_workspace(w, TQ_DIALECT_TQMC);
  FILE* f = fuzz_file(data, size);
  if (f == nullptr) return 0;
  g_data g;
  read_g(w, f, g);
  std::fclose(f);
  if (w.status != 0) return 0;
  check_g(w, g);
  g_data back;
  const int status = fuzz_round_trip(
      w, [&](tqw& v, FILE* out) { write_g(v, out, g); },
      [&](tqw& v, FILE* in) { read_g(v, in, back); });
  FUZZ_CHECK(w, status == 0, "an accepted G is written and read back");
  FUZZ_CHECK(w, same_g(g, back), "an accepted G reads back the same");
  return 0;
}
