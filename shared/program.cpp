// The entry flow common to the programs: log, error record, directory,
// banners, settings, driver and the report.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "context.h"
#include "outputs.h"
#include "program.h"
#include "settings.h"
#include "text.h"

namespace {
constexpr const char* kModule = "tqshare";
constexpr int kSite = 120000;

// The options of every program, after its own usage text.
void common_usage(FILE* f, const char* usage) {
  std::fputs(usage, f);
  std::fputs(
      "  keyword=value   a setting of tq2d.env for this run only (geom=2 verb=20); an\n"
      "                  unknown keyword or a value that is not a number is an error\n"
      "  --help          this text\n"
      "  --version       the version\n"
      "\n"
      "The README and docs/ describe the files, the settings and the messages.\n",
      f);
}

// Whether text is digits only (and not empty).
bool all_digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// What an argument that is no option may have meant: a setting written as
// an option, or a file name (the programs take none: the settings name the
// files).
std::string argument_hint(const char* a) {
  const std::string arg(a);
  if (arg.compare(0, 2, "--") == 0 && arg.find('=') != std::string::npos && arg.size() > 3)
    return " (did you mean '" + tqs_shown(arg.substr(2)) + "'?)";
  if (arg.empty() || arg[0] == '-' || arg.find('=') != std::string::npos) return "";
  // <prefix>.<geom>.<adapt>.<extension>: the settings that name it
  const std::string base = arg.substr(arg.rfind('/') == std::string::npos ? 0 : arg.rfind('/') + 1);
  const size_t ext = arg.rfind('.');
  if (ext == std::string::npos || ext < arg.size() - base.size()) return "";
  const std::string stem = arg.substr(0, ext);
  const size_t dot2 = stem.rfind('.');
  const size_t dot1 =
      dot2 == std::string::npos || dot2 == 0 ? std::string::npos : stem.rfind('.', dot2 - 1);
  if (dot1 != std::string::npos && dot1 > 0 && all_digits(stem.substr(dot1 + 1, dot2 - dot1 - 1)) &&
      all_digits(stem.substr(dot2 + 1))) {
    const std::string adapt = stem.substr(dot2 + 1);
    return ": the programs take no file names; the settings name the files "
           "(<prefix>.<geom>.<adapt>.<kind>): run with prefix=" +
           tqs_shown(stem.substr(0, dot1)) + " geom=" + stem.substr(dot1 + 1, dot2 - dot1 - 1) +
           (adapt != "0" ? " adapt=" + adapt : std::string()) + "";
  }
  // a name of another form, such as bracket.data: where the file must be
  const std::string name = tqs_shown(stem);
  return ": the programs take no file names; the data file is <prefix>.<geom>.0.data in the "
         "working folder (x.0.0.data by default): rename " +
         tqs_shown(arg) + " to " + name + ".0.0.data and run with prefix=" + name +
         " (and geom=N for " + name + ".N.0.data)";
}
}  // namespace

int tqs_run_program(tqw& w, FILE* log, const tqs_program& program, const tqs_overrides& overrides) {
  tqs_outputs_setup();
  tqs_heap_in_huge_pages();
  w.log = log;
  w.status = 0;
  std::snprintf(w.directory, sizeof w.directory, "%s", "./");
  w.dialect = program.dialect;
  tqs_log(w, "%s", program.begin_banner);
  try {
    init_env(w);
    wrapped_read_env(w, overrides);
    if (w.status == 0) program.driver(w);
  } catch (const std::bad_alloc&) {
    // Library containers that grow inside an algorithm end here instead of
    // aborting the run.
    TQ_RAISE(w, TQ_MEMORY, "malloc failed: out of memory while growing an array\n");
  }
  tqs_finish_outputs(w);  // the outputs take their names, or go
  if (w.status != 0) {
    tqs_print_error(w);
    if (w.log) std::fflush(w.log);
    return 1;
  }
  tqs_log(w, "%s", program.end_banner);
  if (w.log) std::fflush(w.log);
  return 0;
}

int tqs_command_line(int argc, char** argv, const char* program, const char* usage,
                     const tqs_flag* flags, int nflags, tqs_overrides& overrides, FILE* out,
                     FILE* err) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      common_usage(out, usage);
      return 0;
    }
    if (std::strcmp(a, "--version") == 0) {
      std::fprintf(out, "%s %s\n", program, TQ_VERSION);
      return 0;
    }
    bool known = false;
    for (int k = 0; k < nflags && !known; ++k) {
      if (std::strcmp(a, flags[k].name) == 0) {
        *flags[k].value = true;
        known = true;
      }
    }
    const char* equal = std::strchr(a, '=');
    if (!known && equal != nullptr && equal != a && a[0] != '-') {
      overrides.emplace_back(std::string(a, equal), std::string(equal + 1));
      known = true;
    }
    if (!known) {
      std::fprintf(err, "%s: unknown argument '%s'%s\n\n", program, tqs_shown(a).c_str(),
                   argument_hint(a).c_str());
      common_usage(err, usage);
      return 1;
    }
  }
  return -1;
}

int tqs_main(tqw& w, int argc, char** argv, const char* name, const char* usage,
             const tqs_program& program, const tqs_flag* flags, int nflags) {
  tqs_overrides overrides;
  const int code =
      tqs_command_line(argc, argv, name, usage, flags, nflags, overrides, stdout, stderr);
  if (code >= 0) return code;
  return tqs_run_program(w, stdout, program, overrides);
}
