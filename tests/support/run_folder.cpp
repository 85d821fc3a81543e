/*
 * Sets up an example's input in the working directory and runs the programs on it in a fixed
 * order. Building a run_folder writes the data and settings, and settings() can then replace the
 * latter before the run. Failures are reported to the running test through ADD_FAILURE.
 */
#include "run_folder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "curve_cases.h"
#include "test_support.h"
#include "tqg.h"
#include "tqmc.h"
#include "tqsmo.h"

bool run_pipeline_through(program_entry last) {
  if (last == nullptr) return true;
  const struct {
    const char* name;
    program_entry run;
  } programs[] = {{"tqg", tqg_run}, {"tqsmo", tqsmo_run}, {"tqmc", tqmc_run}};
  for (const auto& p : programs) {
    std::string log;
    if (run_program(p.run, &log) != 0) {
      ADD_FAILURE() << p.name << " failed:\n" << log;
      return false;
    }
    if (p.run == last) return true;
  }
  ADD_FAILURE() << "the last program to run is none of tqg, tqsmo and tqmc";
  return false;
}

run_folder::run_folder(const std::string& example) {
  const std::string folder = std::string(TQ_EXAMPLES_DIR) + "/" + example + "/";
  if (!file_exists(folder + "x.0.0.data")) ADD_FAILURE() << "no example " << example;
  data_ = read_file(folder + "x.0.0.data");
  write_file("x.0.0.data", data_);
  if (file_exists(folder + "tq2d.env")) settings_ = read_file(folder + "tq2d.env");
  // An example without tq2d.env leaves settings_ empty, so this removes one an earlier case left.
  settings(settings_);
}

run_folder& run_folder::settings(const std::string& text) {
  if (text.empty())
    std::remove("tq2d.env");
  else
    write_file("tq2d.env", text);
  return *this;
}
