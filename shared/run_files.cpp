// Reading the files of a run for the programs that look at it: each step
// reads one file or makes one check, in the order the program gives.
#include "run_files.h"

#include <cstdio>
#include <exception>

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

// HC's file, when it is there, refused when the run's manifest shows that
// MC and HC come from different runs: what does not need MC's record.
void read_hc(tqw& w, const run_reading& r, run_files& run) {
  const int adapt = w.env.adapt;
  run.has_hc = read_file(w, r, kSite + __LINE__, adapt, "hc", false, read_h, run.hc);
  if (run.has_hc) tqs_check_pair(w, r.module, kSite + __LINE__, adapt, "mc", "hc");
}

// HC, read without an error, against MC's record: sizes for other nodes are
// not used.
void finish_hc(tqw& w, run_files& run) {
  if (!run.has_hc) return;
  tqs_part_name(w, w.env.adapt, "hc", run.hc_name);
  if (run.hc.np != run.mc.np) {
    tqs_log(w, "Warning: %s has %s for the %s of the curve mesh; sizes not used\n",
            run.hc_name.c_str(), tqs_count(run.hc.np, "size", "sizes").c_str(),
            tqs_count(run.mc.np, "node", "nodes").c_str());
    run.has_hc = false;
  }
}

// Takes one step of r.
void take_step(tqw& w, const run_reading& r, run_step step, run_files& run) {
  const int adapt = w.env.adapt;
  switch (step) {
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
      run.has_mc =
          read_file(w, r, kSite + __LINE__, adapt, "mc", step == RUN_MC_REQUIRED, read_mc, run.mc);
      break;
    case RUN_HC:
      if (run.has_mc)
        read_hc(w, r, run);
      else
        run.has_hc = false;  // sizes without their mesh are not read
      if (w.status == 0) finish_hc(w, run);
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

// SMO read whole on the second thread; SMO or HC forgotten, as if not read.
void read_smo(tqw& w, const run_reading& r, run_files& run) { take_step(w, r, RUN_SMO, run); }
void forget_smo(run_files& run) {
  run.has_smo = false;
  run.smo = mc_data();
}
void forget_hc(run_files& run) {
  run.has_hc = false;
  run.hc = h_data();
}

// The files that can be read on a second thread from the start while this
// one takes the other steps, the largest first; the first of them that the
// program reads and that is there goes aside. No step before its turn needs
// it, and its thread sets only its own record (SMO and has_smo; HC and
// has_hc). HC is used only when MC was read by its turn, and is then checked
// against MC's record in its turn.
struct aside_rule {
  run_step step;
  bool this_iteration;  // of the settings' adapt; else of iteration 0
  const char* ext;
  bool needs_mc;                                       // used only when MC was read by its turn
  void (*read)(tqw&, const run_reading&, run_files&);  // what the second thread does
  void (*finish)(tqw&, run_files&);                    // in its turn, here (nullptr: nothing)
  void (*forget)(run_files&);                          // as if it had not been read
};
const aside_rule kAsideRules[] = {
    {RUN_SMO, false, "smo", false, read_smo, nullptr, forget_smo},
    {RUN_HC, true, "hc", true, read_hc, finish_hc, forget_hc},
};

// The rule of the step of r read aside, or nullptr when none is.
const aside_rule* aside_step(const tqw& w, const run_reading& r) {
  for (const aside_rule& a : kAsideRules)
    for (int s = 0; s < r.nsteps; ++s)
      if (r.steps[s] == a.step && tqs_part_exists(w, a.this_iteration ? w.env.adapt : 0, a.ext))
        return &a;
  return nullptr;
}

struct aside_reading {
  tqw w;  // its own workspace: the error record and the messages of its reading
  tqs_kept_log messages;
  tqs_beside reading;
};

// Starts reading the file of rule aside; false when no thread could take it
// (it is then read here, in its turn).
bool start_aside(tqw& w, const run_reading& r, const aside_rule& rule, run_files& run,
                 aside_reading& aside) {
  aside.w = w;
  if (!aside.messages.keep(aside.w)) return false;
  tqw& on = aside.w;
  const auto read = rule.read;
  if (aside.reading.start([&r, read, &run, &on] { read(on, r, run); })) return true;
  aside.messages.give_back();
  return false;
}
}  // namespace

void read_run(tqw& w, const run_reading& r, run_files& run) {
  const int adapt = w.env.adapt;
  if (adapt < 0) {
    tqs_raise(w, r.module, kSite + __LINE__, TQ_DATA,
              "%s: adapt %d: the iteration cannot be negative\n", r.program, adapt);
    return;
  }
  // One file is read aside from the start. The messages of the steps before
  // its turn go out as they come; an error or a failure there ends the
  // reading as if that file had never been read. From its turn on, the
  // messages of the later steps are kept; when its reading ends, its
  // messages come first, and its error or failure ends the reading, before
  // anything the later steps met, as if the steps had been taken one after
  // the other.
  aside_reading aside;
  tqs_kept_log later;
  const aside_rule* rule = aside_step(w, r);
  bool aside_running = rule && start_aside(w, r, *rule, run, aside);
  bool aside_turn = false;  // its turn came, and its file is to be used
  // Its end, taken when the steps need it or end (here: a failure of this
  // thread's, thrown again unless the error aside stands before it).
  auto join_aside = [&](std::exception_ptr here) {
    if (aside_running) {
      aside_running = false;
      aside.reading.wait();
      const std::string aside_messages = aside.messages.give_back();
      if (!aside_turn) {  // an error before its turn, or HC without MC: not read
        rule->forget(run);
      } else {
        const std::string later_messages = later.give_back();
        if (w.log) std::fwrite(aside_messages.data(), 1, aside_messages.size(), w.log);
        aside.reading.join();  // what escaped its reading, thrown again
        if (aside.w.status) {
          tqs_take_error(w, aside.w);
          return;
        }
        if (rule->finish) rule->finish(w, run);
        if (w.log) std::fwrite(later_messages.data(), 1, later_messages.size(), w.log);
      }
    }
    if (here) std::rethrow_exception(here);
  };
  try {
    for (int s = 0; s < r.nsteps && w.status == 0; ++s) {
      const run_step step = r.steps[s];
      if (step == RUN_ANY_LAYER) {  // the one step that looks at SMO
        join_aside(nullptr);
        if (w.status) break;
      }
      if (aside_running && step == rule->step) {
        aside_turn = !rule->needs_mc || run.has_mc;
        if (!aside_turn || !later.keep(w)) join_aside(nullptr);  // its end waited for here
        continue;
      }
      take_step(w, r, step, run);
    }
  } catch (...) {
    join_aside(std::current_exception());
    return;
  }
  join_aside(nullptr);
}
