// Reading the files of a run for the programs that look at it: each step
// reads one file or makes one check, in the order the program gives.
#include "run_files.h"

#include "context.h"
#include "outputs.h"
#include "text.h"

namespace {
// Statement numbers of this file in the module of the program that reads.
constexpr int kSite = 90000;

// Reads the file of this part with that iteration and extension when it is
// there (or always, when required); false when it was not read.
template <class Record>
bool read_file(tqw& w, const run_reading& r, int line, int iteration, const char* ext,
               bool required, void (*reader)(tqw&, FILE*, Record&), Record& record) {
  if (!required && !tqs_part_exists(w, iteration, ext)) return false;
  return tqs_read_part(w, r.module, line, iteration, ext, reader, record);
}
}  // namespace

void read_run(tqw& w, const run_reading& r, run_files& run) {
  const int adapt = w.env.adapt;
  if (adapt < 0) {
    tqs_raise(w, r.module, kSite + __LINE__, TQ_DATA,
              "%s: adapt %d: the iteration cannot be negative\n", r.program, adapt);
    return;
  }
  for (int s = 0; s < r.nsteps && w.status == 0; ++s) {
    switch (r.steps[s]) {
      case RUN_G:
        run.has_g = read_file(w, r, kSite + __LINE__, 0, "g", false, read_g, run.g);
        if (run.has_g) tqs_read_run_names(w, r.module, run.g, run.names);
        break;
      case RUN_HG:
        run.has_hg = read_file(w, r, kSite + __LINE__, 0, "hg", false, read_h, run.hg);
        // refused when the run's manifest shows that G and HG come from different runs
        if (run.has_g && run.has_hg) tqs_check_pair(w, r.module, kSite + __LINE__, 0, "g", "hg");
        break;
      case RUN_H:
        run.has_h =
            adapt > 0 && read_file(w, r, kSite + __LINE__, adapt - 1, "h", false, read_h, run.h);
        break;
      case RUN_SMO:
        run.has_smo = read_file(w, r, kSite + __LINE__, 0, "smo", false, read_mc, run.smo);
        break;
      case RUN_MC:
      case RUN_MC_REQUIRED:
        run.has_mc = read_file(w, r, kSite + __LINE__, adapt, "mc", r.steps[s] == RUN_MC_REQUIRED,
                               read_mc, run.mc);
        break;
      case RUN_HC:
        run.has_hc =
            run.has_mc && read_file(w, r, kSite + __LINE__, adapt, "hc", false, read_h, run.hc);
        if (!run.has_hc) break;
        tqs_check_pair(w, r.module, kSite + __LINE__, adapt, "mc", "hc");  // from one run
        if (w.status) break;
        tqs_part_name(w, adapt, "hc", run.hc_name);
        if (run.hc.np != run.mc.np) {
          tqs_log(w, "Warning: %s has %s for the %s of the curve mesh; sizes not used\n",
                  run.hc_name.c_str(), tqs_count(run.hc.np, "size", "sizes").c_str(),
                  tqs_count(run.mc.np, "node", "nodes").c_str());
          run.has_hc = false;
        }
        break;
      case RUN_ANY_LAYER:
        if (!run.has_g && !run.has_smo && !run.has_mc) {
          std::string g_name;
          tqs_part_name(w, 0, "g", g_name);  // it fits: the reading above composed it
          tqs_raise(w, r.module, kSite + __LINE__, TQ_DATA,
                    "%s: none of %s, .0.smo or .%d.mc is here: nothing to draw (run tqg, "
                    "tqsmo and tqmc first, in this folder)\n",
                    r.program, g_name.c_str(), w.env.adapt);
        }
        break;
    }
  }
}
