// Driver of tqsmo: G in, SMO out.
#include "tqsmo.h"

namespace {
constexpr const char* kModule = "tqsmo_m";
constexpr int kSite = 10000;
}  // namespace

void tqsmo_s(tqw& w) {
  g_data g;
  FILE* f = TQ_OPEN(w, "r", "%s%s.%d.0.g", w.directory, w.env.prefix, w.env.geom);
  if (f == nullptr) return;
  read_g(w, f, g);
  std::fclose(f);
  if (w.status) return;
  mc_data smo;
  make_smo(w, g, smo);
  if (w.status) return;
  if (w.env.verb >= 20)
    tqs_log(w, "SMO --> %d points, %d curves\n", smo.np, smo.nsplines);
  f = TQ_OPEN(w, "w", "%s%s.%d.0.smo", w.directory, w.env.prefix, w.env.geom);
  if (f == nullptr) return;
  write_mc(w, f, g, smo);
  TQ_CLOSE_WRITTEN(w, f);
}
