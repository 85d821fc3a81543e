// Fixture cases of the whole pipeline, made in the working directory: an
// example's data file (with its settings or others) run through tqg, tqsmo
// and tqmc up to one of them, each program expected to succeed.
//
//   ASSERT_TRUE(run_folder("square_with_hole").settings("hmin 1e-4\n").through(tqmc_run));
#pragma once

#include <cstdio>
#include <string>

#include "context.h"

// A program's entry, as tqg_run, tqsmo_run and tqmc_run are.
using program_entry = int (*)(tqw&, FILE*);

// Runs tqg, then tqsmo, then tqmc in the working directory, stopping after
// last (nothing runs for nullptr). A program that fails is a test failure
// showing its log, and no later program runs: returns whether all succeeded.
bool run_pipeline_through(program_entry last);

class run_folder {
 public:
  // Copies examples/<example>/x.0.0.data and its tq2d.env.
  explicit run_folder(const std::string& example);
  // Writes text as tq2d.env in place of the example's; "" leaves no tq2d.env
  // (the programs' defaults).
  run_folder& settings(const std::string& text);
  // run_pipeline_through(last).
  bool through(program_entry last) const { return run_pipeline_through(last); }
  // The example's own data file and settings.
  const std::string& data() const { return data_; }
  const std::string& example_settings() const { return settings_; }

 private:
  std::string data_;
  std::string settings_;
};
