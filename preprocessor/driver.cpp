// Driver of tqg: the data file, then G, then HG.
#include "tqg.h"

namespace {
constexpr const char* kModule = "tqg_m";
constexpr int kSite = 10000;
}  // namespace

void tqg_s(tqw& w) {
  data_rec p;
  init_cat(p);
  FILE* f = TQ_OPEN(w, "r", "%s%s.%d.0.data", w.directory, w.env.prefix, w.env.geom);
  if (f == nullptr) return;
  read_data(w, f, p);
  std::fclose(f);
  if (w.status) return;

  g_data g;
  g_create(w, p, g);
  if (w.status) return;
  f = TQ_OPEN(w, "w", "%s%s.%d.0.g", w.directory, w.env.prefix, w.env.geom);
  if (f == nullptr) return;
  write_g(w, f, g);
  TQ_CLOSE_WRITTEN(w, f);
  if (w.status) return;

  h_data h;
  h_create(w, p, h);
  if (w.status) return;
  f = TQ_OPEN(w, "w", "%s%s.%d.0.hg", w.directory, w.env.prefix, w.env.geom);
  if (f == nullptr) return;
  write_h(w, f, h);
  TQ_CLOSE_WRITTEN(w, f);
}
