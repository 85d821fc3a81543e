// Numbers (numbers.cpp): the one place that formats and parses the reals
// and integers of the exchange files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "context.h"

// Digits after the point of reals written by the dialect (17 for tqg, 16
// for tqmc).
int tqs_real_digits(tq_dialect d);
// Room for one formatted real of up to 17 digits after the point.
enum { TQS_REAL_CHARS = 40 };
// Formats v as "%1.<digits>e" into buf (at least TQS_REAL_CHARS characters),
// byte for byte printf's text; returns the length.
int tqs_format_real(char* buf, double v, int digits);

// Room for one formatted integer of 64 bits, with 8 characters to spare.
enum { TQS_INT_CHARS = 32 };
// Formats v as "%lld" into buf (at least TQS_INT_CHARS characters; what
// follows the digits there may be overwritten); returns the length.
int tqs_format_int(char* buf, long long v);

// Prefix conversions with sscanf's "%d" and "%lf" rules: leading white space
// is skipped, conversion stops at the first character that does not fit.
// Return false when nothing converts (or an integer leaves 32 bits); *end
// receives the first character not used.
bool tqs_parse_int(const char* s, int* out, const char** end);
bool tqs_parse_real(const char* s, double* out, const char** end);
// The same on the text [s, e); e must be readable (a terminator or more text).
bool tqs_parse_int_range(const char* s, const char* e, int* out, const char** end);
bool tqs_parse_real_range(const char* s, const char* e, double* out, const char** end);

// Reading an exchange file: the whole stream is loaded, then read number by
// number, whatever the line breaks ("%d", "%lf" and "%s" rules).
struct tqs_scanner {
  const char* text = "";             // the whole file, terminated by a NUL
  size_t size = 0;                   // characters of the file
  std::shared_ptr<const char> hold;  // what keeps text: the file mapped, or a copy
  size_t pos = 0;                    // next character to read
  bool at_end = false;               // the last failed read met the end of the text
  char bad[24] = {};                 // the last word that failed to convert (cut)
  char problem[128] = {};            // what the last failed read met, for its message (bad escaped)
};
// Loads what is left of f; status 3 when the stream cannot be read. A
// regular file is mapped; if it is cut while it is read, the lost part
// reads as the end of the text and tqs_input_was_cut tells.
bool tqs_scan_load(tqw& w, FILE* f, tqs_scanner& sc);
bool tqs_scan_int(tqs_scanner& sc, int* v);
bool tqs_scan_real(tqs_scanner& sc, double* v);
// The next white-space separated word, cut to max + 1 characters when it
// is longer than max (so that its length shows without copying it whole).
bool tqs_scan_word(tqs_scanner& sc, std::string* word, size_t max = SIZE_MAX);
// Characters not read yet.
size_t tqs_scan_left(const tqs_scanner& sc);
// The position just after the last whole word of the text from from on
// that is word, or SIZE_MAX when there is none; a search from the end.
size_t tqs_scan_after_last_word(const tqs_scanner& sc, size_t from, const char* word);
// Raises status 4 after a failed read: fmt is the whole message, whose
// first %s receives what was met ("end of file" or "'word' is not a number").
#define TQ_SCAN_FAIL(w, sc, fmt, ...) \
  tqs_raise((w), kModule, kSite + __LINE__, TQ_DATA, (fmt), (sc).problem, ##__VA_ARGS__)
// True when a file of left characters can hold count more numbers (each
// number takes a character and a separator, the last no separator).
bool tqs_scan_can_hold(const tqs_scanner& sc, long long count);

// The position of the first value of v[0 .. n) that is not finite, or -1.
long long tqs_first_not_finite(const double* v, long long n);

// Writing an exchange file through one buffer of TQS_OUT_CAP characters,
// written to the stream whenever it fills (a null stream discards it);
// numbers are formatted straight into it, reals with the dialect's
// precision. tqs_out_flush writes what is left and reports a failed write
// as status 3; what is not flushed is not written.
enum { TQS_OUT_CAP = 1 << 20, TQS_OUT_SLACK = 128 };
struct tqs_out {
  FILE* f = nullptr;
  int digits = 16;              // digits after the point of every real
  std::unique_ptr<char[]> buf;  // TQS_OUT_CAP characters
  char* at = nullptr;           // the next character to write
  char* end = nullptr;          // buf + TQS_OUT_CAP - TQS_OUT_SLACK; at <= end between calls,
                                // so that a number always fits at at
};
tqs_out tqs_out_open(tqw& w, FILE* f);
// Writes the buffer to the stream and empties it.
void tqs_out_spill(tqs_out& o);
// Appends the n characters at s.
void tqs_out_write(tqs_out& o, const char* s, size_t n);
// Appends the string s (inline: the length of a literal is known at compile time).
inline void tqs_out_str(tqs_out& o, const char* s) {
  const size_t n = std::strlen(s);
  if (n <= static_cast<size_t>(o.end - o.at)) {
    std::memcpy(o.at, s, n);
    o.at += n;
  } else {
    tqs_out_write(o, s, n);
  }
}
void tqs_out_int(tqs_out& o, long long v);
void tqs_out_real(tqs_out& o, double v);
// A line of numbers put piece by piece and checked once (a writer's lines
// of one or two numbers): after a check (at <= end) the pieces may take
// TQS_OUT_SLACK characters, the room their last number asks for
// (TQS_REAL_CHARS or TQS_INT_CHARS) included; tqs_out_check then writes the
// buffer out when it has filled.
inline void tqs_put_char(tqs_out& o, char c) { *o.at++ = c; }
inline void tqs_put_int(tqs_out& o, long long v) { o.at += tqs_format_int(o.at, v); }
inline void tqs_put_real(tqs_out& o, double v) { o.at += tqs_format_real(o.at, v, o.digits); }
inline void tqs_out_check(tqs_out& o) {
  if (o.at > o.end) tqs_out_spill(o);
}
bool tqs_out_flush(tqw& w, const char* module, int line, tqs_out& o);
#define TQ_OUT_FLUSH(w, o) tqs_out_flush((w), kModule, kSite + __LINE__, (o))

// A file's identity as a run's manifest records it: "<bytes> <16 hex digits
// of the hash>" into buf (at least 48 characters); returns the length.
int tqs_format_identity(char* buf, long long bytes, unsigned long long hash);
