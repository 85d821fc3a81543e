// The data-file reader, then G and HG made from what it read: an accepted
// file gives a geometry and a size map that keep their counts and ranges,
// hold finite numbers, and write and read back the same.
#include "fuzz_support.h"
#include "tqg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tqw w;
  fuzz_workspace(w, TQ_DIALECT_TQG, fuzz_log());
  FILE* f = fuzz_file(data, size);
  if (f == nullptr) return 0;
  data_rec p;
  init_cat(p);
  read_data(w, f, p);
  std::fclose(f);
  if (w.status != 0) return 0;

  g_data g;
  g_create(w, p, g);
  if (w.status != 0) return 0;
  check_g(w, g);
  g_data g_back;
  int status = fuzz_round_trip(
      w, [&](tqw& v, FILE* out) { write_g(v, out, g); },
      [&](tqw& v, FILE* in) { read_g(v, in, g_back); });
  FUZZ_CHECK(w, status == 0, "the G of an accepted data file is written and read back");
  FUZZ_CHECK(w, same_g(g, g_back), "the G of an accepted data file reads back the same");

  h_data h;
  h_create(w, p, h);
  if (w.status != 0) return 0;
  check_h(w, h);
  FUZZ_CHECK(w, h.np == g.np, "the size map has a value for every point");
  h_data h_back;
  status = fuzz_round_trip(
      w, [&](tqw& v, FILE* out) { write_h(v, out, h); },
      [&](tqw& v, FILE* in) { read_h(v, in, h_back); });
  FUZZ_CHECK(w, status == 0, "the HG of an accepted data file is written and read back");
  FUZZ_CHECK(w, same_h(h, h_back), "the HG of an accepted data file reads back the same");
  return 0;
}
