// The outputs of a run (outputs.cpp): every file a run writes goes under a
// hidden temporary name in its folder; when the run has succeeded they all
// take their names at once, with a manifest that lists each output with its
// size and hash, so that a reader of two files can tell whether they come
// from one run. The module also holds the lock that keeps two runs of one
// part and iteration apart and the clean-up of temporaries on a signal.
//
// Opening and finishing the outputs are declared in context.h
// (tqs_open_output, tqs_finish_outputs, tqs_write_part).
#pragma once

#include <cstddef>
#include <string>

#include "context.h"

// Prepares the process for writing outputs: a file-size limit makes a write
// fail instead of ending the process, and SIGINT, SIGTERM and SIGHUP remove
// the temporaries of the run before the process ends as the signal says.
// Called by the program entry; calling it again does nothing.
void tqs_outputs_setup();

// The hash a manifest records, taken over bytes that come in pieces of any
// length, as they are written: each piece through tqs_output_hash_add, then
// tqs_output_hash_finish.
constexpr unsigned long long TQS_HASH_START = 0x6a09e667f3bcc908ULL;
struct tqs_output_hash {
  unsigned long long h = TQS_HASH_START;
  long long total = 0;         // bytes taken
  unsigned char tail[8] = {};  // bytes waiting for a whole word
  size_t ntail = 0;
};
void tqs_output_hash_add(tqs_output_hash& s, const void* data, size_t n);
unsigned long long tqs_output_hash_finish(tqs_output_hash& s);

// The hash of a file's bytes that a manifest records, and its size in
// *bytes; false when the file cannot be read.
bool tqs_file_identity(const char* name, long long* bytes, unsigned long long* hash);

// The manifest of this part and iteration, named as the files of the part
// (tqs_compose_part) with the extension "manifest"; empty when the name does
// not fit. w.filename is kept.
std::string tqs_manifest_name(tqw& w, int iteration);

// Refuses (status 4) two files of this part and iteration that the manifest
// lists but that do not come from one run: one is as the manifest lists it,
// the other is not. Without a manifest, or when it does not list both, or
// when a file is missing, nothing is checked. w.filename is kept.
void tqs_check_pair(tqw& w, const char* module, int line, int iteration, const char* ext_a,
                    const char* ext_b);
#define TQ_CHECK_PAIR(w, iteration, ext_a, ext_b) \
  tqs_check_pair((w), kModule, kSite + __LINE__, (iteration), (ext_a), (ext_b))
