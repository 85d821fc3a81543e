// The command line of the viewer's programs: --help, --version and flags.
#pragma once

#include <cstdio>

struct cli_flag {
  const char* name;  // "--check"
  bool* value;       // set when the flag is given
};

// Parses argv: returns -1 to run, 0 after --help (usage on out) or
// --version, 1 after an argument it does not know (the usage on err).
int parse_command_line(int argc, char** argv, const char* program, const char* usage,
                       const cli_flag* flags, int nflags, FILE* out, FILE* err);
