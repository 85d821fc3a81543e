// A whole run of tqg, tqsmo or tqmc in a private folder holding an example
// (its data file, settings, G, HG and SMO), with the input bytes as one of
// its files. The first byte picks the program, the file and the example.
// A failed run leaves every file as it was; a successful run's outputs
// read back.
#include <unistd.h>

#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "tqg.h"
#include "tqmc.h"
#include "tqsmo.h"

namespace {
struct role {
  const char* file;  // the file that takes the bytes
  int program;       // 0 tqg, 1 tqsmo, 2 tqmc; -1: chosen by the first byte
};
const role kRoles[] = {{"x.0.0.data", 0}, {"x.0.0.g", 1},  {"x.0.0.g", 2},
                       {"x.0.0.smo", 2},  {"x.0.0.hg", 2}, {"tq2d.env", -1}};
const int kRoleCount = sizeof kRoles / sizeof kRoles[0];
const char* const kExamples[] = {"square_with_hole", "anisotropic_arcs"};
const int kExampleCount = sizeof kExamples / sizeof kExamples[0];

int run_program(int program) {
  tqw w;
  switch (program) {
    case 0: return tqg_run(w, fuzz_log());
    case 1: return tqsmo_run(w, fuzz_log());
    default: return tqmc_run(w, fuzz_log());
  }
}

// Runs the program in the folder; true when it succeeds.
bool in_folder(const std::string& dir, int program) {
  char here[4096];
  if (getcwd(here, sizeof here) == nullptr) std::abort();
  if (chdir(dir.c_str()) != 0) std::abort();
  const int code = run_program(program);
  if (chdir(here) != 0) std::abort();
  return code == 0;
}

struct example_folder {
  std::string dir;
  fuzz_folder files;  // the example as each input finds it
};

// The example's data file and settings, then G, HG and SMO from its runs.
example_folder make_example(const char* name) {
  example_folder e;
  e.dir = fuzz_private_folder();
  const std::string from = std::string(TQ_EXAMPLES_DIR) + "/" + name;
  const fuzz_folder source = read_folder(from);
  for (const char* file : {"tq2d.env", "x.0.0.data"})
    write_bytes(e.dir + "/" + file, source.at(file));
  if (!in_folder(e.dir, 0) || !in_folder(e.dir, 1)) {
    std::fprintf(stderr, "the example %s does not run\n", name);
    std::abort();
  }
  e.files = read_folder(e.dir);
  return e;
}

// Reads an output back with the reader of its kind; the status.
int read_back(const std::string& path) {
  const size_t dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return -1;
  tqw w;
  fuzz_workspace(w, TQ_DIALECT_TQMC);
  if (ext == "g") {
    g_data g;
    read_g(w, f, g);
    if (w.status == 0) check_g(w, g);
  } else if (ext == "hg" || ext == "hc" || ext == "h") {
    h_data h;
    read_h(w, f, h);
    if (w.status == 0) check_h(w, h);
  } else if (ext == "smo" || ext == "mc") {
    mc_data c;
    read_mc(w, f, c);
    if (w.status == 0) check_mc(w, c);
  }
  std::fclose(f);
  return w.status;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static example_folder examples[kExampleCount] = {make_example(kExamples[0]),
                                                   make_example(kExamples[1])};
  if (size < 1) return 0;
  const int pick = data[0];
  const role& r = kRoles[pick % kRoleCount];
  example_folder& e = examples[(pick / kRoleCount) % kExampleCount];
  const int program = r.program >= 0 ? r.program : (pick / (kRoleCount * kExampleCount)) % 3;

  fuzz_folder before = e.files;
  before[r.file] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  restore_folder(e.dir, before);
  const bool ok = in_folder(e.dir, program);
  const fuzz_folder after = read_folder(e.dir);
  tqw none;
  if (!ok) {
    FUZZ_CHECK(none, after == before, "a failed run leaves every file as it was");
    return 0;
  }
  for (const auto& file : after) {
    if (before.count(file.first) != 0 && before.at(file.first) == file.second) continue;
    FUZZ_CHECK(none, file.first.find(".tmp") == std::string::npos,
               "a successful run leaves no temporary file");
    FUZZ_CHECK(none, read_back(e.dir + "/" + file.first) == 0,
               "a successful run's outputs read back");
  }
  return 0;
}
