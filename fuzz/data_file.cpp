// The data-file reader, then G and HG made from what it read: an accepted
// file gives a geometry and a size map that keep their counts and ranges,
// hold finite numbers, and write and read back the same, as do the names
// of their points and curves.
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

  // the names of G's points and curves, whatever bytes they hold
  run_names names;
  names_create(p, names);
  const auto same_names = [](const run_names& a, const run_names& b) {
    const auto same = [](const std::vector<run_name>& x, const std::vector<run_name>& y) {
      if (x.size() != y.size()) return false;
      for (size_t k = 1; k < x.size(); ++k)
        if (x[k].name != y[k].name || x[k].line != y[k].line) return false;
      return true;
    };
    return same(a.points, b.points) && same(a.curves, b.curves);
  };
  std::string why;
  fuzz_reads_back(
      w, names, write_names,
      [&](tqw& v, FILE* in, run_names& back) {
        if (!read_names(v, in, g.np, g.nsplines, back, why)) v.status = TQ_DATA;
      },
      same_names, "the names file of an accepted data file reads back the same");
  return 0;
}
