// The data-file reader, then G and HG made from what it read: an accepted
// file gives a geometry and a size map that keep their counts and ranges,
// hold finite numbers, and write and read back the same.
#include "fuzz_support.h"
#include "data_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tqw w;
  fuzz_workspace(w, TQ_DIALECT_TQG, fuzz_log());
  data_rec p;
  init_cat(p);
  if (!fuzz_accepts(w, data, size, read_data, p)) return 0;

  g_data g;
  g_create(w, p, g);
  if (w.status != 0) return 0;
  check_g(w, g);
  fuzz_reads_back(w, g, write_g, read_g, same_g,
                  "the G of an accepted data file reads back the same");

  h_data h;
  h_create(w, p, h);
  if (w.status != 0) return 0;
  check_h(w, h);
  FUZZ_CHECK(w, h.np == g.np, "the size map has a value for every point");
  fuzz_reads_back(w, h, write_h, read_h, same_h,
                  "the HG of an accepted data file reads back the same");
  return 0;
}
