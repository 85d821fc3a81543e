// The MC/SMO reader: an accepted curve mesh keeps its counts and ranges; one
// with its curves (a supplement) writes and reads back the same.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tqw w;
  fuzz_workspace(w, TQ_DIALECT_TQMC);
  mc_data c;
  if (!fuzz_accepts(w, data, size, read_mc, c)) return 0;
  check_mc(w, c);
  if (c.nsplines == 0 && c.ninterior > 0) return 0;  // no supplement: edges only
  // A geometry with one subdomain on each curve, as tqmc writes them.
  g_data g;
  g.ndomaines = c.nsplines;
  g.domaines.resize(c.nsplines + 1);
  for (int i = 1; i <= c.nsplines; ++i) g.domaines[i] = {i, 1 + i % 2, i};
  fuzz_reads_back(
      w, c, [&](tqw& v, FILE* out, const mc_data& r) { write_mc(v, out, g, r); }, read_mc, same_mc,
      "an accepted curve mesh reads back the same");
  return 0;
}
