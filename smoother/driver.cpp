// Driver of tqsmo: G in, SMO out.
#include "curve_runs.h"
#include "sampling.h"
#include "tqsmo.h"

namespace {
constexpr const char* kModule = "tqsmo_m";
constexpr int kSite = 10000;
}  // namespace

void tqsmo_s(tqw& w) {
  g_data g;
  if (!TQ_READ_PART(w, 0, "g", read_g, g)) return;
  mc_data smo;
  make_smo(w, g, smo);
  if (w.status) return;
  if (w.env.verb >= kVerbPhases)
    tqs_log(w, "SMO --> %s, %s\n", tqs_count(smo.np, "point", "points").c_str(),
            tqs_count(smo.nsplines, "curve", "curves").c_str());
  std::vector<segment_crossing> crossings;
  find_segment_crossings(smo, crossings);
  if (!crossings.empty()) {  // said with the data file's names when tqg left them
    run_names names;
    tqs_read_run_names(w, kModule, g, names);
    if (w.status) return;
    warn_crossings(w, "the curves of G", crossings, &names);
  }
  TQ_WRITE_PART(w, 0, "smo", [&](FILE* f) { write_mc(w, f, g, smo); });
}
