// The run context (context.cpp): the status codes, the dialects, the
// workspace that every operation receives with its error record, and the
// helpers that raise, log, allocate and open the files of a part.
//
// Records are plain structs; every operation is a free function that takes
// the workspace first and reports a failure only through its error record
// (module, statement number, status, text). Callers test w.status after every
// call that can raise and return at once when it is set.
//
// Arrays of the records follow one convention: entries are numbered from 1
// with entry 0 left empty, except coordinates (point k at 2(k-1), 2(k-1)+1),
// metric maps (point k at 3(k-1) .. 3(k-1)+2) and tangent vectors (curve k at
// 4(k-1) .. 4(k-1)+3), which are stored from position 0. An empty vector is
// an absent array.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "settings.h"

// The circle's constant and the radians of one degree, for every angle of
// the suite.
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180;  // 0.017453292519943295

// ---------------------------------------------------------------------------
// Status codes
// ---------------------------------------------------------------------------
enum {
  TQ_OK = 0,
  TQ_MEMORY = 2,    // memory exhausted
  TQ_FILE = 3,      // file cannot be opened
  TQ_DATA = 4,      // invalid data
  TQ_TOPOLOGY = 5,  // raised by no site of the two programs
  TQ_GEOMETRY = 6,  // raised by no site of the two programs
  TQ_NUMERIC = 7,   // numerical failure
  TQ_INTERRUPT = 8  // raised by no site of the two programs
};

// Each program chooses its dialect at its entry. The dialect is a row of
// rules (below) and the column of the settings keywords and defaults; the
// library reads the row and never asks which program it serves.
enum tq_dialect {
  TQ_DIALECT_TQMC = 0,
  TQ_DIALECT_TQG = 1,
  TQ_DIALECT_TQSMO = 2,
  TQ_DIALECT_TQVIEW = 3,
  TQ_DIALECT_TQEXPORT = 4,
  TQ_DIALECT_TQMETRIC = 5,
  TQ_NDIALECTS = 6
};
// The columns of the settings table (settings.cpp): the keywords and
// defaults of tqmc, tqg, tqsmo and tqmetric; a dialect reads one of them.
constexpr int TQ_SETTINGS_COLUMNS = 4;

// How a dialect speaks: one row per dialect (context.cpp).
struct tq_dialect_rules {
  int real_digits;           // digits after the point of the reals it writes (%1.<n>e)
  int open_log_verb;         // a file open is logged from this verb on
  bool open_log_lowercase;   // "open NAME (mode M)" instead of "OPEN-M NAME"
  bool echo_settings;        // the settings lines are echoed as read (from kVerbDetails)
  int unknown_keyword_verb;  // an unknown keyword is warned about from this verb on
  int print_settings_verb;   // the settings record is printed after reading from this verb on
  bool quadrilateral_clears_rigid;  // a quadrilateral element kind sets rigid to 0
  bool older_gradation;             // the gradation runs its older variant
  int settings_column;  // the keywords and defaults it reads (a column of the settings table)
  bool second_core;     // a large curve mesh is read in two parts at once (read_mc)
};
const tq_dialect_rules& tqs_dialect_rules(tq_dialect d);

struct tq_element;

// ---------------------------------------------------------------------------
// Workspace
// ---------------------------------------------------------------------------
// The run's global sub-record: the edge stack of tqmc's repairs and the
// edge store of the gradation.
struct tqs_glo_t {
  int j_stack = 0;             // entries on the edge stack: EmpilerArete4 adds, welldef empties
  std::vector<int> PilAretes;  // edge stack: room for jmax_stack entries of 4 ints, read and
                               // written as stack_edge or stack_flag entries (below) only;
                               // init_edge_stack sizes it
  int jmax_stack = 0;          // capacity of PilAretes (init_edge_stack); EntierProche
                               // also bounds the edges of one curve by it
  std::unordered_set<long long> stacked;  // the edges on the stack, whichever direction
                                          // (EmpilerArete4)
  // Edge store of the gradation: each undirected edge once, chained by its
  // smaller node. stock_reset sizes it, stock_a fills it, gradate_generic
  // and gradate_print read it.
  int stock_count = 0;          // stored edges
  int stock_max = 0;            // capacity of stock_edges
  int stock_nodes = 0;          // capacity of stock_head: node numbers 1..stock_nodes
  std::vector<int> stock_head;  // first edge of each node's list (0: none), 1..stock_nodes
  std::vector<int>
      stock_edges;  // entries from 1, three each: next entry, smaller node, larger node
};

// Settings of the surface mesher that the shared library reads.
struct tq_surface_env {
  int gradation_iterations = 2;  // gradate_generic: 0 switches the gradation correction off
};

// One output of a run as it was written: its bytes are hashed on their way
// to the file, so that the manifest need not read the file again.
struct tqs_written {
  bool whole = false;           // the stream was closed: bytes and hash cover the file
  long long bytes = 0;          // bytes written
  unsigned long long hash = 0;  // their hash, as the manifest records it
};

// The workspace: one per run, kept by main and handed to every operation.
struct tqw {
  FILE* log = nullptr;            // set by the entry (tqs_run_program); every progress line,
                                  // warning and report goes there (tqs_log); absent: silent
  char module[TQ_TEXT_CAP] = {};  // error record, written by tqs_raise: the detecting module
  int line = 0;                   // error record: number of the detecting statement
  int status = 0;                 // error record: 0 = no error; every caller tests it after a call
  char text[TQ_TEXT_CAP] = {};    // error record: the detailed message (tqs_print_error prints it)
  char directory[TQ_TEXT_CAP] = {};      // set by the entry ("./"): prefix of every composed name
  char filename[TQ_TEXT_CAP] = {};       // written by the open helpers: the file opened last, named
                                         // by their messages and the write-failure reports
  tq_env env = {};                       // settings (init_env, read_env); read everywhere
  tq_dialect dialect = TQ_DIALECT_TQMC;  // set by the entry: the row of tqs_dialect_rules
                                         // and the column of the settings keywords
  const tq_element* kind = nullptr;      // the row of env.element (nullptr: not a kind), set
                                         // with it by init_env and read_env; the spacing, the
                                         // size rounding and tqmc's driver read it
  std::vector<std::pair<std::string, std::string>>
      outputs;                    // files written this run, under a
                                  // temporary name, and the name each takes when the run
                                  // succeeds (tqs_open_output, tqs_finish_outputs)
  std::string outputs_stem;       // "<directory><prefix>.<geom>.<iteration>" of the outputs
                                  // (tqs_open_output): names the manifest and the lock
  int outputs_lock = -1;          // the locked file of that part and iteration, or -1
  std::string outputs_lock_name;  // its name, removed when the run ends
  std::vector<tqs_written> outputs_written;  // one per entry of outputs: what its stream wrote
  tq_surface_env surface;                    // the surface mesher's settings (not in tq2d.env)
  tqs_glo_t tqs_glo;                         // the edge stack and the gradation's edge store
};

// Empties the edge stack and gives it room for capacity entries (4 ints
// each); status 2 when the memory is not there.
void init_edge_stack(tqw& w, int capacity);

// The entries the edge stack holds. welldef stacks the units to subdivide;
// the middle-point check, which never runs at the same time, flags units in
// entries of two ints in the same storage.
struct stack_edge {
  int curve;     // curve number
  int position;  // position on the curve of the unit's first node
  int P, Q;      // the unit's first and last nodes
};
struct stack_flag {
  int curve;     // curve number
  int position;  // position on the curve of the flagged unit's first node
};

// Whether the edge stack's storage holds count entries of Entry.
template <class Entry>
bool stack_has_room(const tqs_glo_t& glo, int count) {
  static_assert(sizeof(Entry) % sizeof(int) == 0, "an entry is a row of ints");
  return count >= 0 &&
         glo.PilAretes.size() / (sizeof(Entry) / sizeof(int)) >= static_cast<size_t>(count);
}
// Entry e (from 1) of the edge stack read as an Entry; the storage holds it.
template <class Entry>
Entry stack_entry(const tqs_glo_t& glo, int e) {
  Entry x;
  std::memcpy(&x, &glo.PilAretes[(sizeof(Entry) / sizeof(int)) * (e - 1)], sizeof x);
  return x;
}
// Writes entry e (from 1) of the edge stack; the storage holds it.
template <class Entry>
void put_stack_entry(tqs_glo_t& glo, int e, const Entry& x) {
  std::memcpy(&glo.PilAretes[(sizeof(Entry) / sizeof(int)) * (e - 1)], &x, sizeof x);
}

// ---------------------------------------------------------------------------
// Run context and reporting (context.cpp)
// ---------------------------------------------------------------------------

// Copies the English / French text of a status into buf (at most size
// characters, always terminated when size > 0).
void tqs_translate_into_English(int status, char* buf, int size);
void tqs_translate_into_French(int status, char* buf, int size);

// Prints the error report of the error record to w.log; changes nothing.
void tqs_print_error(const tqw& w);

// Fills the error record: module, statement number, status and the
// printf-style text, cut to the 255 characters of the field.
void tqs_raise(tqw& w, const char* module, int line, int status, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));

// Copies the error record of from (module, statement, status, text and the
// file it names) into w: an error met in a workspace of its own, on another
// thread, reported as w's.
void tqs_take_error(tqw& w, const tqw& from);

// Work done on a second thread while the caller goes on. start is false
// when no thread can be had: the caller then does the work itself. What
// escapes the work (memory) is kept in failure; join waits and throws it
// again, wait only waits.
struct tqs_beside {
  std::thread thread;
  std::exception_ptr failure;
  bool start(std::function<void()> work);
  void wait() {
    if (thread.joinable()) thread.join();
  }
  void join();
  ~tqs_beside() { wait(); }
};

// The messages of a workspace kept in memory for a while (work done on a
// second thread, or ahead of its turn), then written to its log in their
// turn by whoever took them back.
struct tqs_kept_log {
  tqw* owner = nullptr;  // the workspace whose messages are kept
  FILE* log = nullptr;   // its log while they are
  char* text = nullptr;
  size_t size = 0;
  // Keeps w's messages from now on; false when that cannot be done (they
  // then go to the log as they come).
  bool keep(tqw& w);
  // Gives the workspace its log back and returns the messages kept.
  std::string give_back();
  ~tqs_kept_log() { give_back(); }
};

// Each source file defines kModule and kSite (a per-file offset that keeps
// statement numbers unique inside a module spanning several files).
#define TQ_RAISE(w, status, ...) tqs_raise((w), kModule, kSite + __LINE__, (status), __VA_ARGS__)

// Prints to w.log when it is present.
void tqs_log(const tqw& w, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Asks for huge pages behind the whole 2 MiB pages of [p, p + bytes), memory
// not touched yet: an array of megabytes then faults in once a huge page
// rather than once a page. Nothing for less than 4 MiB.
void tqs_advise_huge(const void* p, size_t bytes);
// Gives malloc's heap TQ_HEAP_AHEAD bytes of room ahead, once per process,
// in huge pages: the small records of a run (a curve's nodes, a name) then
// fault in 2 MiB at a time rather than 4 KiB, whichever thread asks;
// blocks up to 32 MiB come from that heap too and stay there when freed.
// Room not touched costs nothing; the advice changes nothing where it is
// not taken; a heap that cannot grow that far grows as malloc would.
void tqs_heap_in_huge_pages();
constexpr int TQ_HEAP_AHEAD = 256 << 20;
// Room in v for count elements; a large room asks for huge pages.
template <class T>
void tqs_room(std::vector<T>& v, size_t count) {
  if (count <= v.capacity()) return;
  v.reserve(count);
  tqs_advise_huge(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(T));
}

// Raises status 2 "malloc failed: name[count]".
void tqs_raise_alloc(tqw& w, const char* module, int line, const char* name, long long count);

// Empties v and gives it room for count elements, which the caller then
// appends in order (a reader fills an array as it reads it, without a first
// pass that zeroes it); count <= 0 leaves v empty without an error. Raises
// status 2 "malloc failed: name[count]" on failure, as tqs_alloc does.
template <class T>
bool tqs_alloc_room(tqw& w, const char* module, int line, std::vector<T>& v, long long count,
                    const char* name) {
  v.clear();
  if (count <= 0) return true;
  try {
    tqs_room(v, static_cast<size_t>(count));
  } catch (const std::exception&) {  // bad_alloc, length_error
    std::vector<T>().swap(v);
    tqs_raise_alloc(w, module, line, name, count);
    return false;
  }
  return true;
}

// Sizes v to count elements (value-initialised); count <= 0 leaves v empty
// without an error. Raises status 2 "malloc failed: name[count]" on failure.
template <class T>
bool tqs_alloc(tqw& w, const char* module, int line, std::vector<T>& v, long long count,
               const char* name) {
  if (!tqs_alloc_room(w, module, line, v, count, name)) return false;
  if (count > 0) v.resize(static_cast<size_t>(count));  // within the room: nothing allocated
  return true;
}
#define TQ_ALLOC(w, v, count, name) tqs_alloc((w), kModule, kSite + __LINE__, (v), (count), (name))

#define TQ_ALLOC_ROOM(w, v, count, name) \
  tqs_alloc_room((w), kModule, kSite + __LINE__, (v), (count), (name))

// Resizes v to count elements, keeping its first ones (the new ones are 0);
// raises status 2 "malloc failed: name[count]" and leaves v as it was when
// the memory is not there.
template <class T>
bool tqs_grow(tqw& w, const char* module, int line, std::vector<T>& v, long long count,
              const char* name) {
  try {
    const size_t n = static_cast<size_t>(count < 0 ? 0 : count);
    if (n > v.capacity()) tqs_room(v, std::max(n, 2 * v.capacity()));  // grows geometrically
    v.resize(n);
  } catch (const std::exception&) {  // bad_alloc, length_error
    tqs_raise_alloc(w, module, line, name, count);
    return false;
  }
  return true;
}
#define TQ_GROW(w, v, count, name) tqs_grow((w), kModule, kSite + __LINE__, (v), (count), (name))

// Reserves room for count elements when the memory is there; without it,
// v grows later as it can.
template <class T>
void tqs_reserve(std::vector<T>& v, long long count) {
  try {
    if (count > 0) tqs_room(v, static_cast<size_t>(count));
  } catch (const std::exception&) {  // bad_alloc, length_error
  }
}

// The name of a file of this part into w.filename:
// "<directory><prefix>.<geom>.<iteration>.<ext>", or without the directory
// when the prefix is an absolute path; false when it does not fit (cut).
bool tqs_compose_part(tqw& w, int iteration, const char* ext);
// Logs the dialect's line for the file about to be opened (w.filename) in mode.
void tqs_log_open(tqw& w, const char* mode);

// Formats a file name into w.filename; false when it does not fit (cut).
bool tqs_compose_filename(tqw& w, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Formats a file name into w.filename (status 4 when it does not fit), logs
// the dialect's open line and opens it in mode; raises status 3 "fopen
// failed" when the open fails. Returns the stream or nullptr.
FILE* tqs_open(tqw& w, const char* module, int line, const char* mode, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));
#define TQ_OPEN(w, mode, ...) tqs_open((w), kModule, kSite + __LINE__, (mode), __VA_ARGS__)

// Closes a stream that was written; a failed close (data lost) raises
// status 3 "write failed" unless a failure is already recorded.
void tqs_close_written(tqw& w, const char* module, int line, FILE* f);
#define TQ_CLOSE_WRITTEN(w, f) tqs_close_written((w), kModule, kSite + __LINE__, (f))

// The files of a run are named "<directory><prefix>.<geom>.<iteration>.<ext>".
// The name of the one of this part with the given iteration and extension;
// false when it does not fit a file name of the suite (name holds it cut).
bool tqs_part_name(const tqw& w, int iteration, const char* ext, std::string& name);
// Opens that file as tqs_open does; name, when given, receives its name.
FILE* tqs_open_part(tqw& w, const char* module, int line, const char* mode, int iteration,
                    const char* ext, std::string* name = nullptr);
#define TQ_OPEN_PART(w, mode, iteration, ext, name) \
  tqs_open_part((w), kModule, kSite + __LINE__, (mode), (iteration), (ext), (name))
// Whether the file of this part with that iteration and extension exists.
bool tqs_part_exists(const tqw& w, int iteration, const char* ext);

// Whether an input was cut (truncated) while it was read since the last
// call (numbers.cpp) on this thread; clears the mark.
bool tqs_input_was_cut();
// Marks this thread's input as cut: a cut that a second thread met while
// reading a part of it for this one.
void tqs_note_input_cut();
// Raises status 4 "read failed: filename F: the file was cut while it was
// read" when tqs_input_was_cut says so; false then.
bool tqs_check_input_whole(tqw& w, const char* module, int line);
#define TQ_CHECK_INPUT_WHOLE(w) tqs_check_input_whole((w), kModule, kSite + __LINE__)

// Opens a file of this part, reads record from it with reader and closes
// it; false after a failure (reported by the open or the reader, or the
// file cut while it was read).
template <class Record>
bool tqs_read_part(tqw& w, const char* module, int line, int iteration, const char* ext,
                   void (*reader)(tqw&, FILE*, Record&), Record& record) {
  FILE* f = tqs_open_part(w, module, line, "r", iteration, ext);
  if (f == nullptr) return false;
  tqs_input_was_cut();
  reader(w, f, record);
  std::fclose(f);
  return tqs_check_input_whole(w, module, line) && w.status == 0;
}
#define TQ_READ_PART(w, iteration, ext, reader, record) \
  tqs_read_part((w), kModule, kSite + __LINE__, (iteration), (ext), (reader), (record))

// The same for a file that may be missing: false, and no error, when it is
// not there.
template <class Record>
bool tqs_read_part_if_there(tqw& w, const char* module, int line, int iteration, const char* ext,
                            void (*reader)(tqw&, FILE*, Record&), Record& record) {
  if (!tqs_part_exists(w, iteration, ext)) return false;
  return tqs_read_part(w, module, line, iteration, ext, reader, record);
}
#define TQ_READ_PART_IF_THERE(w, iteration, ext, reader, record) \
  tqs_read_part_if_there((w), kModule, kSite + __LINE__, (iteration), (ext), (reader), (record))

// Opens an output file of this part (outputs.cpp). The file is written
// under a hidden temporary name in the same folder (created anew, with the
// mode of the file it replaces, or the mode an ordinary open gives) and
// takes its name only when the whole run succeeds (tqs_finish_outputs): a
// failed run leaves the files of an earlier one as they were. The first
// output takes the lock of the part and iteration. w.filename holds the
// final name. Status 3 "fopen failed" when the file cannot be made or an
// ordinary open could not write it.
FILE* tqs_open_output(tqw& w, const char* module, int line, int iteration, const char* ext);
// Gives every output of the run its name, with the manifest of the part and
// iteration last (status 0), or removes them all (after a failure); status 3
// when a name cannot be given, and then every output keeps its old content.
// Releases the lock.
void tqs_finish_outputs(tqw& w);

// Opens an output file of this part, calls write(stream) and closes it as
// tqs_close_written does; false after a failure.
template <class Write>
bool tqs_write_part(tqw& w, const char* module, int line, int iteration, const char* ext,
                    Write write) {
  FILE* f = tqs_open_output(w, module, line, iteration, ext);
  if (f == nullptr) return false;
  write(f);
  tqs_close_written(w, module, line, f);
  return w.status == 0;
}
#define TQ_WRITE_PART(w, iteration, ext, write) \
  tqs_write_part((w), kModule, kSite + __LINE__, (iteration), (ext), (write))

// One output of a part for tqs_write_parts: its extension and what writes
// it, given a workspace of its own (a copy of the run's, without a log: a
// writer reports through its error record) and the stream; its rank puts
// it among the first written (the longest first keeps both threads busy to
// the end).
struct tqs_part_writer {
  const char* ext;
  std::function<void(tqw&, FILE*)> write;
  int rank = 0;  // the higher first; equal ranks in order
};
// Writes the n outputs of this part as tqs_write_part would one after the
// other, two at a time: they are opened in order, written on two threads
// (taken by rank) and closed in order; the first that fails in that order
// is the error reported, and the run's failure then removes them all.
// False after a failure.
bool tqs_write_parts(tqw& w, const char* module, int line, int iteration,
                     const tqs_part_writer* parts, int n);
#define TQ_WRITE_PARTS(w, iteration, parts, n) \
  tqs_write_parts((w), kModule, kSite + __LINE__, (iteration), (parts), (n))
