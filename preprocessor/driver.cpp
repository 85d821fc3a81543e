// Driver of tqg: the data file, then G, then HG.
#include "data_record.h"
#include "tqg.h"

namespace {
constexpr const char* kModule = "tqg_m";
constexpr int kSite = 10000;
}  // namespace

void tqg_s(tqw& w) {
  data_rec p;
  init_cat(p);
  if (!TQ_READ_PART(w, 0, "data", read_data, p)) return;

  g_data g;
  g_create(w, p, g);
  if (w.status) return;
  if (!TQ_WRITE_PART(w, 0, "g", [&](FILE* f) { write_g(w, f, g); })) return;

  h_data h;
  h_create(w, p, h);
  if (w.status) return;
  TQ_WRITE_PART(w, 0, "hg", [&](FILE* f) { write_h(w, f, h); });
}
