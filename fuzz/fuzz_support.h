// What the fuzz targets share: the input as a file, a quiet workspace, the
// checks that stop the run on a broken invariant, and record comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "tqshare.h"

// Stops the process with the failed invariant and the workspace's last
// report: libFuzzer keeps the input, the replay test fails.
#define FUZZ_CHECK(w, cond, what)                                 \
  do {                                                            \
    if (!(cond)) fuzz_fail((w), __FILE__, __LINE__, #cond, what); \
  } while (0)
[[noreturn]] void fuzz_fail(const tqw& w, const char* file, int line, const char* cond,
                            const char* what);

// A file in memory holding the bytes, read from its start (nullptr when
// the system refuses one).
FILE* fuzz_file(const uint8_t* data, size_t size);
// An empty file in memory to write into.
FILE* fuzz_scratch_file();
// A sink for the logs: every line is formatted, none is kept.
FILE* fuzz_log();

// A workspace of the dialect with its defaults, silent unless log is given.
void fuzz_workspace(tqw& w, tq_dialect dialect, FILE* log = nullptr);

// Writes a record with write(f) and reads it back with read(f) in a fresh
// workspace of the same dialect; the status of the read is returned and
// w's error record is left as the write left it.
template <class Write, class Read>
int fuzz_round_trip(tqw& w, Write write, Read read) {
  FILE* f = fuzz_scratch_file();
  if (f == nullptr) return -1;
  write(w, f);
  int status = w.status;
  if (status == 0) {
    std::fflush(f);
    std::rewind(f);
    tqw back;
    fuzz_workspace(back, w.dialect);
    read(back, f);
    status = back.status;
  }
  std::fclose(f);
  return status;
}

// Reads the bytes into record with read(w, f); true when accepted.
template <class Record, class Read>
bool fuzz_accepts(tqw& w, const uint8_t* data, size_t size, Read read, Record& record) {
  FILE* f = fuzz_file(data, size);
  if (f == nullptr) return false;
  read(w, f, record);
  std::fclose(f);
  return w.status == 0;
}

// An accepted record, written with write(w, f, record) and read back with
// read(w, f, back), is accepted again and the same (same(record, back)).
template <class Record, class Write, class Read, class Same>
void fuzz_reads_back(tqw& w, const Record& record, Write write, Read read, Same same,
                     const char* what) {
  Record back;
  const int status = fuzz_round_trip(
      w, [&](tqw& v, FILE* out) { write(v, out, record); },
      [&](tqw& v, FILE* in) { read(v, in, back); });
  FUZZ_CHECK(w, status == 0, what);
  FUZZ_CHECK(w, same(record, back), what);
}

// Field-by-field equality of the records (reals compared as numbers).
bool same_g(const g_data& a, const g_data& b);
bool same_h(const h_data& a, const h_data& b);
bool same_mc(const mc_data& a, const mc_data& b);

// The counts and ranges that every accepted record keeps.
void check_g(const tqw& w, const g_data& g);
void check_h(const tqw& w, const h_data& h);
void check_mc(const tqw& w, const mc_data& c);

// A folder's files, by name, with their bytes.
using fuzz_folder = std::map<std::string, std::string>;
fuzz_folder read_folder(const std::string& dir);
// Makes the folder hold exactly these files.
void restore_folder(const std::string& dir, const fuzz_folder& files);
void write_bytes(const std::string& path, const std::string& bytes);
// A new private folder under TMPDIR (or /tmp), removed at exit.
std::string fuzz_private_folder();
