// tqshare: the library that tqg and tqmc share.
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

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// The circle's constant and the radians of one degree, for every angle of
// the suite.
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180;  // 0.017453292519943295

// ---------------------------------------------------------------------------
// Status codes
// ---------------------------------------------------------------------------
enum {
  TQ_OK = 0,
  TQ_MEMORY = 2,     // memory exhausted
  TQ_FILE = 3,       // file cannot be opened
  TQ_DATA = 4,       // invalid data
  TQ_TOPOLOGY = 5,   // raised by no site of the two programs
  TQ_GEOMETRY = 6,   // raised by no site of the two programs
  TQ_NUMERIC = 7,    // numerical failure
  TQ_INTERRUPT = 8   // raised by no site of the two programs
};

// Each program chooses its dialect at its entry. The dialect is a row of
// rules (below) and the column of the settings keywords and defaults; the
// library reads the row and never asks which program it serves.
enum tq_dialect { TQ_DIALECT_TQMC = 0, TQ_DIALECT_TQG = 1, TQ_DIALECT_TQSMO = 2, TQ_NDIALECTS = 3 };

// How a dialect speaks: one row per dialect (context.cpp).
struct tq_dialect_rules {
  int real_digits;           // digits after the point of the reals it writes (%1.<n>e)
  int open_log_verb;         // a file open is logged from this verb on
  bool open_log_lowercase;   // "open NAME (mode M)" instead of "OPEN-M NAME"
  bool echo_settings;        // the settings lines are echoed as they are read (from verb 30)
  int unknown_keyword_verb;  // an unknown keyword is warned about from this verb on
  int print_settings_verb;   // the settings record is printed after reading from this verb on
  bool quadrilateral_clears_rigid;  // a quadrilateral element kind sets rigid to 0
  bool older_gradation;      // the gradation runs its older variant
};
const tq_dialect_rules& tqs_dialect_rules(tq_dialect d);

// ---------------------------------------------------------------------------
// Element kinds of the curve meshes (element_kinds.cpp): every decision that
// depends on the kind reads a field of its row.
// ---------------------------------------------------------------------------
struct tq_element {
  const char* name;    // "p1", "p2", "q1.0", "q1.1", "q2.0", "q2.1"
  int nodes_edge;      // nodes of one element edge: 2 linear, 3 quadratic
  int nodes_face;      // nodes of one face: 3 or 6 for triangles, 4 or 8 for quadrilaterals
  int step;            // node-to-node segments of one element edge
  bool middle_nodes;   // quadratic: a middle node between the ends of each edge
  bool quadrilateral;  // the edge counts are rounded for quadrilaterals
  bool paired;         // one element edge spans two edges: an even edge count, sizes doubled
  bool middle_point_check;  // with an isotropic map, units whose middle node strays are split
  int gmsh_line;       // Gmsh element type of one line of nodes_edge nodes (1: 2-node, 8: 3-node)
  int vtk_cell;        // VTK cell type of that line (3: VTK_LINE, 21: VTK_QUADRATIC_EDGE)
};
// The row of a kind, or nullptr for a name that is not one of the six.
const tq_element* tqs_find_element(const char* name);

// ---------------------------------------------------------------------------
// Settings record: one field per keyword of tq2d.env, in printing order.
// Every field is written by init_env (the dialect's default) and read_env
// (the file); read_env also sets rigid under tqg's rule. The comment says
// who reads it; "printed only" fields belong to other tools of the suite:
// print_env shows them and nothing here acts on them.
// ---------------------------------------------------------------------------
enum { TQ_ELEMENT_CAP = 8, TQ_TEXT_CAP = 256 };

struct tq_env {
  int adapt;            // adaptation iteration in file names; tqmc's driver reads iteration adapt-1
  int adjacency;        // printed only
  int bg;               // printed only
  int box;              // printed only
  int cartesian;        // printed only
  int coiter;           // printed only
  int communication;    // printed only
  int file_h;           // printed only
  int file_interpol;    // printed only
  int formatted;        // printed only
  int front_file;       // printed only
  int frontal;          // printed only
  int geom;             // part number in file names (tqs_open_part, every program)
  int geom_flag;        // printed only
  int gradation_flag;   // printed only (tqg's dialect alone knows it)
  int imposed_flag;     // tqmc's driver: 0 leaves the imposed points out of MC and HC
  int insert;           // printed only
  int interpol_flag;    // printed only
  int is;               // printed only (alias refs)
  int length_file;      // printed only
  int maxc;             // printed only
  int maxs;             // printed only
  int medial_axis;      // printed only
  int memory;           // mc_aniso: capacity of the sample array of one curve
  int metric_flag;      // printed only
  int metric_interpol;  // the size law, 0 to 3: calcul_h, calcul_m, calcul_sr, interpol_diag
  int Ng;               // printed only
  int ngp;              // printed only (tqmc's and tqsmo's dialects)
  int nparts;           // compute_radii: the corner pass of the curvature sizes when >= 2
  int ntools;           // printed only
  int optim;            // printed only
  int periodic[3];      // mc_iso: first curve, second curve, 1 = same direction
  int rigid;            // printed only; 0 under tqg's rule for a quadrilateral kind
  int smooth;           // printed only
  int torvak_p;         // printed only
  int subdomains;       // printed only
  int usersizemap;      // printed only (tqmc's and tqsmo's dialects)
  int verb;             // verbosity: every log line with a threshold
  int welldef;          // tqmc's driver and welldef: passes of the crossing repair

  double angle_corner;  // printed only
  double angle_geom;    // radii_to_hgeo: degrees turned along one curvature-based size
  double delta;         // printed only
  double edgelengthmax;  // printed only
  double edgelengthmin;  // printed only
  double edgesizemax;   // printed only
  double gradation;     // gradate_generic: the growth factor (raised to the variant's floor)
  double hmax;          // effective_sizes: maximum size (not positive: from the domain)
  double hmin;          // effective_sizes and welldef: minimum size (not positive: from the domain)
  double hphydef;       // printed only (tqmc's and tqsmo's dialects)
  double LSS;           // printed only
  double smo_tolerance;  // make_smo: sampling tolerance, relative to the domain's diagonal

  char element[TQ_ELEMENT_CAP];      // element kind; its row is tqw.kind
  char element_bms[TQ_ELEMENT_CAP];  // printed only
  char element_mc[TQ_ELEMENT_CAP];   // printed only
  char part_base[TQ_TEXT_CAP];       // printed only (as partbase by tqg)
  char prefix[TQ_TEXT_CAP];          // stem of every file name (tqs_open_part)
  char tool[TQ_TEXT_CAP];            // printed only
  char tool_base[TQ_TEXT_CAP];       // printed only (as toolbase by tqg)
};

// ---------------------------------------------------------------------------
// Workspace
// ---------------------------------------------------------------------------
// The run's global sub-record: the edge stack of tqmc's repairs and the
// edge store of the gradation.
struct tqs_glo_t {
  int j_stack = 0;             // entries on the edge stack: EmpilerArete4 adds, welldef empties
  std::vector<int> PilAretes;  // edge stack, jmax_stack entries of 4 (curve, position, P, Q),
                               // entry e at 4(e-1); init_edge_stack sizes it, welldef reads it
  int jmax_stack = 0;          // capacity of PilAretes (init_edge_stack); EntierProche
                               // also bounds the edges of one curve by it
  std::unordered_set<long long> stacked;  // the edges on the stack, whichever direction
                                          // (EmpilerArete4)
  // Edge store of the gradation: each undirected edge once, chained by its
  // smaller node. stock_reset sizes it, stock_a fills it, gradate_generic
  // and gradate_print read it.
  int stock_count = 0;            // stored edges
  int stock_max = 0;              // capacity of stock_edges
  int stock_nodes = 0;            // capacity of stock_head: node numbers 1..stock_nodes
  std::vector<int> stock_head;    // first edge of each node's list (0: none), 1..stock_nodes
  std::vector<int> stock_edges;   // entries from 1, three each: next entry, smaller node, larger node
};

// Settings of the surface mesher that the shared library reads.
struct tq_surface_env {
  int gradation_iterations = 2;  // gradate_generic: 0 switches the gradation correction off
};

// The workspace: one per run, kept by main and handed to every operation.
struct tqw {
  FILE* log = nullptr;         // set by the entry (tqs_run_program); every progress line,
                               // warning and report goes there (tqs_log); absent: silent
  char module[TQ_TEXT_CAP] = {};   // error record, written by tqs_raise: the detecting module
  int line = 0;                    // error record: number of the detecting statement
  int status = 0;                  // error record: 0 = no error; every caller tests it after a call
  char text[TQ_TEXT_CAP] = {};     // error record: the detailed message (tqs_print_error prints it)
  char directory[TQ_TEXT_CAP] = {};  // set by the entry ("./"): prefix of every composed name
  char filename[TQ_TEXT_CAP] = {};   // written by the open helpers: the file opened last, named
                                     // by their messages and the write-failure reports
  tq_env env = {};                 // settings (init_env, read_env); read everywhere
  tq_dialect dialect = TQ_DIALECT_TQMC;  // set by the entry: the row of tqs_dialect_rules
                                         // and the column of the settings keywords
  const tq_element* kind = nullptr;  // the row of env.element (nullptr: not a kind), set
                                     // with it by init_env and read_env; the spacing, the
                                     // size rounding and tqmc's driver read it
  std::vector<std::pair<std::string, std::string>> outputs;  // files written this run, under a
                                   // temporary name, and the name each takes when the run
                                   // succeeds (tqs_open_output, tqs_finish_outputs)
  tq_surface_env surface;          // the surface mesher's settings (not in tq2d.env)
  tqs_glo_t tqs_glo;               // the edge stack and the gradation's edge store
};

// Empties the edge stack and gives it room for capacity entries (4 ints
// each); status 2 when the memory is not there.
void init_edge_stack(tqw& w, int capacity);

// ---------------------------------------------------------------------------
// Run context and reporting (context.cpp)
// ---------------------------------------------------------------------------

// Copies the English / French text of a status into buf (at most size
// characters, always terminated when size > 0).
void tqs_translate_into_English(int status, char* buf, int size);
void tqs_translate_into_French(int status, char* buf, int size);

// Prints the error report of the error record to w.log; changes nothing.
void tqs_print_error(tqw& w);

// Fills the error record: module, statement number, status and the
// printf-style text, cut to the 255 characters of the field.
void tqs_raise(tqw& w, const char* module, int line, int status, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));

// Each source file defines kModule and kSite (a per-file offset that keeps
// statement numbers unique inside a module spanning several files).
#define TQ_RAISE(w, status, ...) tqs_raise((w), kModule, kSite + __LINE__, (status), __VA_ARGS__)

// Prints to w.log when it is present.
void tqs_log(tqw& w, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Sizes v to count elements (value-initialised); count <= 0 leaves v empty
// without an error. Raises status 2 "malloc failed: name[count]" on failure.
void tqs_raise_alloc(tqw& w, const char* module, int line, const char* name, long long count);
template <class T>
bool tqs_alloc(tqw& w, const char* module, int line, std::vector<T>& v, long long count,
               const char* name) {
  v.clear();
  if (count <= 0) return true;
  try {
    v.resize(static_cast<size_t>(count));
  } catch (const std::exception&) {  // bad_alloc, length_error
    std::vector<T>().swap(v);
    tqs_raise_alloc(w, module, line, name, count);
    return false;
  }
  return true;
}
#define TQ_ALLOC(w, v, count, name) tqs_alloc((w), kModule, kSite + __LINE__, (v), (count), (name))

// Resizes v to count elements, keeping its first ones (the new ones are 0);
// raises status 2 "malloc failed: name[count]" and leaves v as it was when
// the memory is not there.
template <class T>
bool tqs_grow(tqw& w, const char* module, int line, std::vector<T>& v, long long count,
              const char* name) {
  try {
    v.resize(static_cast<size_t>(count < 0 ? 0 : count));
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
    if (count > 0) v.reserve(static_cast<size_t>(count));
  } catch (const std::exception&) {  // bad_alloc, length_error
  }
}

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
// Opens the one of this part with the given iteration and extension, as
// tqs_open does.
FILE* tqs_open_part(tqw& w, const char* module, int line, const char* mode, int iteration,
                    const char* ext);
#define TQ_OPEN_PART(w, mode, iteration, ext) \
  tqs_open_part((w), kModule, kSite + __LINE__, (mode), (iteration), (ext))
// Whether the file of this part with that iteration and extension exists.
bool tqs_part_exists(tqw& w, int iteration, const char* ext);

// Opens a file of this part, reads record from it with reader and closes
// it; false after a failure (reported by the open or the reader).
template <class Record>
bool tqs_read_part(tqw& w, const char* module, int line, int iteration, const char* ext,
                   void (*reader)(tqw&, FILE*, Record&), Record& record) {
  FILE* f = tqs_open_part(w, module, line, "r", iteration, ext);
  if (f == nullptr) return false;
  reader(w, f, record);
  std::fclose(f);
  return w.status == 0;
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

// Opens an output file of this part. The file is written under a
// temporary name in the same folder (created anew, with the mode an
// ordinary open gives) and takes its name only when the whole run succeeds
// (tqs_finish_outputs): a failed run leaves the files of an earlier one as
// they were. w.filename holds the final name. Status 3 "fopen failed" when
// the file cannot be made.
FILE* tqs_open_output(tqw& w, const char* module, int line, int iteration, const char* ext);
// Gives every output of the run its name (status 0) or removes them all
// (after a failure); status 3 when a name cannot be given.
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

// The common entry of the programs: sets the log, clears the error record,
// sets the directory, prints the begin banner, reads the settings, runs the
// driver, then prints the end banner (returns 0) or the error report
// (returns 1).
struct tqs_program {
  tq_dialect dialect;
  const char* begin_banner;
  const char* end_banner;
  void (*driver)(tqw&);
  // A driver that takes what the command line asked for, in place of driver.
  void (*driver_with)(tqw&, void* context) = nullptr;
  void* context = nullptr;
};
// keyword=value arguments, applied after tq2d.env.
using tqs_overrides = std::vector<std::pair<std::string, std::string>>;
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

// ---------------------------------------------------------------------------
// Settings (settings.cpp)
// ---------------------------------------------------------------------------

// Writes the defaults of w.dialect into w.env; nothing else changes.
void init_env(tqw& w);
// Reads "<directory>tq2d.env" or reports it missing (defaults kept, status
// cleared), applies the command line's keyword=value settings, then prints
// the record at the dialect's threshold. A keyword of the command line that
// the program does not know, or a value that does not fit it, is status 4.
void wrapped_read_env(tqw& w, const tqs_overrides& overrides = {});
// One keyword=value setting of the command line; status 4 as above.
void set_from_command_line(tqw& w, const std::string& key, const std::string& value);
// Reads keyword lines from f until its end; never raises.
void read_env(tqw& w, FILE* f);
// Prints the settings record to w.log with the dialect's names.
void print_env(tqw& w);

// Reads one line of any length into line, without its end: LF, CR and
// CR LF each end a line. *number (when given) counts the lines read; a
// UTF-8 byte-order mark at the start of the first line (*number 0) is
// skipped. False at the end of the stream.
bool tqs_read_line(FILE* f, std::string& line, int* number = nullptr);
// Reads the next line that holds more than blanks, cleaned of comments
// ('#', '!', "//", "--" end it; tabs and '=' become blanks). *first is the
// index of its first non-blank. False at the end.
bool fgetnonblank(FILE* f, std::string& line, int* first, int* number = nullptr);
// As fgetnonblank, then splits the line into a key and a value: the key
// ends with a NUL, line.c_str() + *key and + *value are the two texts.
bool fgetkeyval(FILE* f, std::string& line, int* key, int* value, int* number = nullptr);
// The next whole token of the stream: its first character, then up to a
// blank or a ';';
// *pos is the index of the previous token's last character (start with an
// empty line and -1). "<EOF>" at the end.
const std::string& fget_token(FILE* f, std::string& line, std::string& token, int* pos,
                              int* number = nullptr);

// ---------------------------------------------------------------------------
// Numbers (numbers.cpp): the one place that formats and parses reals.
// ---------------------------------------------------------------------------

// Digits after the point of reals written by the dialect (17 for tqg, 16
// for tqmc).
int tqs_real_digits(tq_dialect d);
// Formats v as "%1.<digits>e" into buf (at least 32 characters); returns the
// length.
int tqs_format_real(char* buf, double v, int digits);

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
  const char* text = "";         // the whole file, terminated by a NUL
  size_t size = 0;               // characters of the file
  std::shared_ptr<const char> hold;  // what keeps text: the file mapped, or a copy
  size_t pos = 0;    // next character to read
  bool at_end = false;        // the last failed read met the end of the text
  char bad[24] = {};          // the last word that failed to convert (cut)
  char problem[48] = {};      // what the last failed read met, for its message
};
// Loads what is left of f; status 3 when the stream cannot be read.
bool tqs_scan_load(tqw& w, FILE* f, tqs_scanner& sc);
bool tqs_scan_int(tqs_scanner& sc, int* v);
bool tqs_scan_real(tqs_scanner& sc, double* v);
// The next white-space separated word, cut to max + 1 characters when it
// is longer than max (so that its length shows without copying it whole).
bool tqs_scan_word(tqs_scanner& sc, std::string* word, size_t max = SIZE_MAX);
// Characters not read yet.
size_t tqs_scan_left(const tqs_scanner& sc);
// Raises status 4 after a failed read: fmt is the whole message, whose
// first %s receives what was met ("end of file" or "'word' is not a number").
#define TQ_SCAN_FAIL(w, sc, fmt, ...) \
  tqs_raise((w), kModule, kSite + __LINE__, TQ_DATA, (fmt), (sc).problem, ##__VA_ARGS__)
// True when a file of left characters can hold count more numbers (each
// number takes a character and a separator, the last no separator).
bool tqs_scan_can_hold(const tqs_scanner& sc, long long count);

// The position of the first value of v[0 .. n) that is not finite, or -1.
long long tqs_first_not_finite(const double* v, long long n);

// Writing an exchange file through one buffer; reals with the dialect's
// precision. tqs_out_flush reports a failed write as status 3.
struct tqs_out {
  FILE* f;
  int digits;          // digits after the point of every real
  std::string buf;
};
tqs_out tqs_out_open(tqw& w, FILE* f);
void tqs_out_str(tqs_out& o, const char* s);
void tqs_out_int(tqs_out& o, long long v);
void tqs_out_real(tqs_out& o, double v);
bool tqs_out_flush(tqw& w, const char* module, int line, tqs_out& o);
#define TQ_OUT_FLUSH(w, o) tqs_out_flush((w), kModule, kSite + __LINE__, (o))

// ---------------------------------------------------------------------------
// Geometry file G (g_file.cpp)
// ---------------------------------------------------------------------------
struct g_spline {
  std::vector<int> points;  // point numbers 1..count (entry 0 empty); 0 = no outer control point
  int count = 0;            // entries of points; the curve runs from position 2 to count - 1
  int reference = 0;        // physical reference of the curve
};

struct g_point_ref {
  int point = 0;      // point number
  int reference = 0;  // physical reference of the point
};

struct g_domain {
  int curve = 0;        // one boundary curve of the subdomain
  int orientation = 0;  // 1: along the curve's direction; other: against it
  int reference = 0;    // carried unchanged from the data file
};

struct g_data {
  int np = 0;           // points
  int nimposes = 0;     // imposed (isolated) points
  int nextremites = 0;  // end points of curves
  int ninterior = 0;    // the other points; np = nimposes + nextremites + ninterior
  int nsplines = 0;     // curves
  int ndomaines = 0;    // subdomain records
  std::vector<double> coor;     // 2 np: point k at 2(k-1), 2(k-1)+1
  std::vector<g_point_ref> imposes;     // nimposes + 1, entry 0 empty
  std::vector<g_point_ref> extremites;  // nextremites + 1, entry 0 empty
  std::vector<g_spline> splines;        // nsplines + 1, entry 0 empty
  std::vector<g_domain> domaines;       // ndomaines + 1, entry 0 empty
};

// Writes G with the dialect's precision; status 7 for a coordinate that is
// not finite (nothing written), status 3 when the write fails.
void write_g(tqw& w, FILE* f, const g_data& g);
// Reads G; status 2 (allocation) or 4 (counts, ranges, numbers, truncation).
void read_g(tqw& w, FILE* f, g_data& g);

// ---------------------------------------------------------------------------
// Size-map files HG, H, HC (h_file.cpp)
// ---------------------------------------------------------------------------
struct h_data {
  std::vector<double> carte;  // imax_carte 1: np + 1 sizes from 1; 3: 3 np metric values from 0
  int imax_carte = 1;         // 1 isotropic, 3 anisotropic
  int np = 0;                 // points
};

// Writes the map without its first s points; status 4 for an invalid
// imax_carte (after the header) or skip, 7 for a value that is not finite.
void write_h_noimp(tqw& w, FILE* f, const h_data& h, int s);
void write_h(tqw& w, FILE* f, const h_data& h);
// Reads a size map; status 2 or 4.
void read_h(tqw& w, FILE* f, h_data& h);

// ---------------------------------------------------------------------------
// Curve-mesh file MC / SMO and element kinds (mc_file.cpp)
// ---------------------------------------------------------------------------
struct mc_spline {
  std::vector<int> points;        // node numbers 1..count (entry 0 empty)
  int count = 0;                  // nodes of the curve
  std::vector<double> abscisses;  // arc-length abscissa of each node, 1..count
};

struct mc_data {
  char element[TQ_ELEMENT_CAP] = "p1";  // element kind
  int np = 0;           // nodes
  int nimposes = 0;     // imposed nodes: 1..nimposes
  int nextremites = 0;  // curve end nodes, next
  int ninterior = 0;    // curve-interior nodes, last
  int nsplines = 0;     // curves
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;  // bounding box
  std::vector<double> coor;        // 2 np: node k at 2(k-1), 2(k-1)+1
  std::vector<int> edges;          // (step + 1) per edge, from a file without supplement only
  std::vector<mc_spline> splines;  // nsplines + 1, entry 0 empty
  std::vector<double> tgvectors;   // 4 per entry: start tangent (x, y), end tangent (x, y)
  int ntgvectors = 0;              // tangent entries (one per curve, or 0)
};

// Fills nodes per edge, nodes per face and a third count (0) of an element
// kind; status 4 "unknown element" (zeros) for another name.
void set_element_numbers(tqw& w, const char* kind, int numbers[3]);
int nodes_edge(tqw& w, const char* kind);  // 0 with status 4 when unknown
int nodes_face(tqw& w, const char* kind);  // 0 with status 4 when unknown
// Node-to-node segments of one element edge; 0 with status 4 when unknown.
int edge_step(tqw& w, const char* kind);

// The coordinates (x, y) of node k (numbered from 1) of a curve mesh.
inline const double* node_xy(const mc_data& c, int k) { return &c.coor[2 * (k - 1)]; }
inline double* node_xy(mc_data& c, int k) { return &c.coor[2 * (k - 1)]; }

// Writes the mesh without its first s nodes, renumbered; status 4 for
// counts that do not fit the element kind, a subdomain of g naming a curve
// the mesh lacks, or a skip outside 0..nimposes; 7 for a real not finite.
void write_mc_noimp(tqw& w, FILE* f, const g_data& g, const mc_data& c, int s);
void write_mc(tqw& w, FILE* f, const g_data& g, const mc_data& c);
// Reads MC or SMO, with the optional supplement and tangent vectors;
// status 2 or 4.
void read_mc(tqw& w, FILE* f, mc_data& c);

// ---------------------------------------------------------------------------
// Metric algebra (metric.cpp). A metric is (m11, m12, m22); diagonal values
// (l1, l2); a basis (e1x, e1y, e2x, e2y), the columns of P = [e1 e2].
// ---------------------------------------------------------------------------

// Metric with size h1 along (cos theta, sin theta) and h2 across it.
void theta_to_met(double theta, double h1, double h2, double met[3]);
// Metric with values lambda[0] along u and lambda[1] along its perpendicular.
void dediag_ortho(const double lambda[2], const double u[2], double met[3]);
// Metric M with P^T M P = diag(lambda).
void dediag_gen(const double lambda[2], const double p[4], double met[3]);
// lambda_i = e_i^T M e_i.
void donner_diag(const double met[3], const double p[4], double lambda[2]);
// A basis in which m1 and m2 are both diagonal; status 7 when it fails
// (p not written).
void reduc_simu(tqw& w, const double m1[3], const double m2[3], double p[4]);
// The smaller of the two sizes in every direction of the common basis.
void intersec_met(tqw& w, const double m1[3], const double m2[3], double met[3]);

// ---------------------------------------------------------------------------
// Size interpolation and edge counts (size_law.cpp); the law is the
// metric_interpol setting.
// ---------------------------------------------------------------------------

// Size at t between h1 (t = 0) and h2 (t = 1).
double calcul_h(tqw& w, double h1, double h2, double t);
// Metric length of a segment of length 1 whose end sizes are h1 and h2.
double calcul_m(tqw& w, double h1, double h2);
// Number of edges for a metric length; 0 with status 2 above jmax_stack,
// status 7 for a length that is not a number.
int EntierProche(tqw& w, double L);
// The point at abscissa s on curve i of c (no clamping: extrapolates).
void eval_s(const mc_data& c, int i, double s, double xy[2]);
// The points of g that stay nodes (imposed, end, then the inside points of
// each curve), numbered from 1; status 4 for a curve of fewer than 4
// points, 2 when the list cannot be allocated.
void donner_fixes(tqw& w, const g_data& g, std::vector<int>& fixes, int* count);
// Diagonal values whose sizes follow the size law between a and b.
void interpol_diag(tqw& w, double t, const double a[2], const double b[2], double out[2]);
// The metric between a (t = 0) and b (t = 1); status 7 from the reduction.
void interpol_met(tqw& w, double t, const double a[3], const double b[3], double out[3]);

// ---------------------------------------------------------------------------
// Planar predicates (predicates.cpp); points are (x, y).
// ---------------------------------------------------------------------------

// Scales v to unit length; a zero (or not-a-number) length gives (0, 0).
void normalize2d(double v[2]);
// Parameter t of the point of AB nearest to P (0 at A, 1 at B) and the
// squared distance d2 to it.
void PointEdge2d(const double p[2], const double a[2], const double b[2], double* t, double* d2);
// 1 when segments PQ and RS cut each other (ends shared within the
// tolerance never count), else 0.
int AreteCoupe(tqw& w, const double p[2], const double q[2], const double r[2], const double s[2]);

// ---------------------------------------------------------------------------
// Size-map gradation (gradation.cpp). The dialect chooses the variant: tqg
// carries the older one.
// ---------------------------------------------------------------------------

// Empties the edge store and sizes it for node numbers 1..nodes and
// max_edges edges; status 2 when it cannot be allocated.
void stock_reset(tqw& w, int nodes, int max_edges);
// Adds the edge {a, b} unless it is stored already; status 4 for a node
// outside the store, 2 when the store is full.
void stock_a(tqw& w, int a, int b);
// Limits the growth of the sizes h[1..n] along the stored edges (lengths
// L[1..stock_count]) to the gradation setting; flags[1..n] (or nullptr):
// 0 free, 1 never changed, other never lowered (2 written when raised).
void gradate_generic(tqw& w, double* h, int* flags, int n, const double* L);
// Prints the intrinsic gradation of the stored edges with a histogram.
void gradate_print(tqw& w, const double* L, int n);
