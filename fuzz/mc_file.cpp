// The MC/SMO reader: an accepted curve mesh keeps its counts and ranges; one
// with its curves (a supplement) writes and reads back the same.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tqw w;
  fuzz_workspace(w, TQ_DIALECT_TQMC);
  FILE* f = fuzz_file(data, size);
  if (f == nullptr) return 0;
  mc_data c;
  read_mc(w, f, c);
  std::fclose(f);
  if (w.status != 0) return 0;
  check_mc(w, c);
  if (c.nsplines == 0 && c.ninterior > 0) return 0;  // no supplement: edges only
  // A geometry with one subdomain on each curve, as tqmc writes them.
  g_data g;
  g.ndomaines = c.nsplines;
  g.domaines.resize(c.nsplines + 1);
  for (int i = 1; i <= c.nsplines; ++i) g.domaines[i] = {i, 1 + i % 2, i};
  mc_data back;
  const int status = fuzz_round_trip(
      w, [&](tqw& v, FILE* out) { write_mc(v, out, g, c); },
      [&](tqw& v, FILE* in) { read_mc(v, in, back); });
  FUZZ_CHECK(w, status == 0, "an accepted curve mesh is written and read back");
  FUZZ_CHECK(w, same_mc(c, back), "an accepted curve mesh reads back the same");
  return 0;
}
