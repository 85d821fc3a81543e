// Support for the tests: a workspace with its log captured, a scratch
// directory the test runs in, file helpers and the test data folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tqshare.h"

// A log stream whose text the test reads back.
class log_capture {
 public:
  log_capture();
  ~log_capture();
  log_capture(const log_capture&) = delete;
  log_capture& operator=(const log_capture&) = delete;
  FILE* stream() const { return f_; }
  std::string text();  // everything written so far
  void clear();

 private:
  char* buf_ = nullptr;
  size_t size_ = 0;
  FILE* f_ = nullptr;
};

// A fresh directory, made the working directory for the object's lifetime.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// A fixture with a fresh workspace of the given dialect (defaults set, log
// captured) in a scratch directory.
class workspace_test : public ::testing::Test {
 protected:
  void SetUp() override { use_dialect(TQ_DIALECT_TQMC); }
  void use_dialect(tq_dialect d);
  // Sets the element kind of the settings, as reading them would.
  void use_element(const char* kind);
  std::string logged() { return log_.text(); }

  tqw w;
  log_capture log_;
  scratch_dir dir_;
};

std::string data_path(const std::string& relative);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
bool file_exists(const std::string& path);
// A stream over a string, closed by the caller.
FILE* stream_of(const std::string& content);

// What write(stream) writes, as a string.
std::string captured(const std::function<void(FILE*)>& write);

// Gives the first line where two texts differ, or "" when they are equal.
std::string first_difference(const std::string& expected, const std::string& actual);
#define EXPECT_SAME_TEXT(expected, actual) EXPECT_EQ("", first_difference((expected), (actual)))

// Runs body in a child process with its log on a pipe into *log; returns
// the exit code (128 + the signal when a signal ended it).
int run_in_child(const std::function<int(FILE* log)>& body, std::string* log);
