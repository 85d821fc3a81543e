/*
 * Matches the arguments from left to right against the built-in options, then the caller's flag
 * table; the first help, version or unknown argument ends the parse.
 */
#include "command_line.h"

#include <cstring>

int parse_command_line(int argc, char** argv, const char* program, const char* usage,
                       const cli_flag* flags, int nflags, FILE* out, FILE* err) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(usage, out);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fprintf(out, "%s %s\n", program, TQ_VERSION);
      return 0;
    }
    bool known = false;
    // A flag absent from argv keeps its value, so the caller must initialise it.
    for (int k = 0; k < nflags && !known; ++k) {
      if (std::strcmp(argv[i], flags[k].name) == 0) {
        *flags[k].value = true;
        known = true;
      }
    }
    if (!known) {
      std::fprintf(err, "%s: unknown argument '%s'\n\n%s", program, argv[i], usage);
      return 1;
    }
  }
  return -1;
}
