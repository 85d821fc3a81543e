// The common entry of the programs (program.cpp): banners, settings,
// driver, report, and the command line every program shares.
#pragma once

#include <cstdio>
#include <functional>

#include "context.h"
#include "settings.h"

// The common entry of the programs: sets the log, clears the error record,
// sets the directory, prints the begin banner, reads the settings, runs the
// driver, then prints the end banner (returns 0) or the error report
// (returns 1).
// A program whose driver needs what its command line asked for gives a
// closure over its own options record.
struct tqs_program {
  tq_dialect dialect;
  const char* begin_banner;
  const char* end_banner;
  std::function<void(tqw&)> driver;
};
int tqs_run_program(tqw& w, FILE* log, const tqs_program& program,
                    const tqs_overrides& overrides = {});

// A flag of a program's command line ("--check") and what it sets.
struct tqs_flag {
  const char* name;
  bool* value;
};
// The command line of a program: --help (usage on out), --version, its
// flags and keyword=value settings. Returns -1 to run, 0 after --help or
// --version, 1 after an argument it does not know (the usage on err). The
// usage is the program's own text; the options every program has and where
// the docs are follow it.
int tqs_command_line(int argc, char** argv, const char* program, const char* usage,
                     const tqs_flag* flags, int nflags, tqs_overrides& overrides, FILE* out,
                     FILE* err);
// A program's main: its command line, then the run with the log on standard
// output. Returns the exit code.
int tqs_main(tqw& w, int argc, char** argv, const char* name, const char* usage,
             const tqs_program& program, const tqs_flag* flags = nullptr, int nflags = 0);
