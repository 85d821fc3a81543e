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

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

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

// Each program chooses its dialect at its entry: the settings keywords,
// defaults and thresholds, the precision of reals in the files it writes and
// the log line of a file open.
enum tq_dialect { TQ_DIALECT_TQMC = 0, TQ_DIALECT_TQG = 1, TQ_NDIALECTS = 2 };

// ---------------------------------------------------------------------------
// Settings record: one field per keyword of tq2d.env, in printing order.
// Fields that only one dialect knows are kept by both and ignored by the other.
// ---------------------------------------------------------------------------
enum { TQ_ELEMENT_CAP = 8, TQ_TEXT_CAP = 256 };

struct tq_env {
  int adapt;            // adaptation iteration number in file names
  int adjacency;
  int bg;
  int box;
  int cartesian;
  int coiter;
  int communication;
  int file_h;
  int file_interpol;
  int formatted;
  int front_file;
  int frontal;
  int geom;             // part number in file names
  int geom_flag;
  int gradation_flag;   // tqg only
  int imposed_flag;     // 0: leave the imposed points out of MC and HC
  int insert;
  int interpol_flag;
  int is;
  int length_file;
  int maxc;
  int maxs;
  int medial_axis;
  int memory;           // capacity of the anisotropic work array
  int metric_flag;
  int metric_interpol;  // law of size interpolation, 0 to 3
  int Ng;
  int ngp;              // tqmc only
  int nparts;           // corner pass of the curvature sizes when >= 2
  int ntools;
  int optim;
  int periodic[3];      // first curve, second curve, 1 = same direction
  int rigid;
  int smooth;
  int torvak_p;
  int subdomains;
  int usersizemap;      // tqmc only
  int verb;             // verbosity
  int welldef;          // passes of the well-definedness check

  double angle_corner;
  double angle_geom;    // degrees, curvature-based size
  double delta;
  double edgelengthmax;
  double edgelengthmin;
  double edgesizemax;
  double gradation;
  double hmax;          // maximum size (not positive: from the domain)
  double hmin;          // minimum size (not positive: from the domain)
  double hphydef;       // tqmc only
  double LSS;

  char element[TQ_ELEMENT_CAP];      // element kind of the curve mesh
  char element_bms[TQ_ELEMENT_CAP];
  char element_mc[TQ_ELEMENT_CAP];
  char part_base[TQ_TEXT_CAP];       // printed as partbase by tqg
  char prefix[TQ_TEXT_CAP];          // stem of every file name
  char tool[TQ_TEXT_CAP];
  char tool_base[TQ_TEXT_CAP];       // printed as toolbase by tqg
};

// ---------------------------------------------------------------------------
// Workspace
// ---------------------------------------------------------------------------
struct tqs_glo_t {
  int j_stack = 0;             // entries on the edge stack
  std::vector<int> PilAretes;  // edge stack, jmax_stack entries of 4, numbered from 1
  int jmax_stack = 0;          // capacity of PilAretes; also bounds the edges of one curve
};

struct tqw {
  FILE* log = nullptr;         // every progress line, warning and report; absent: silent
  char module[TQ_TEXT_CAP] = {};   // error record: module that detected the failure
  int line = 0;                    // error record: number of the detecting statement
  int status = 0;                  // error record: 0 = no error
  char text[TQ_TEXT_CAP] = {};     // error record: detailed message
  char directory[TQ_TEXT_CAP] = {};  // prefix of every composed file name ("./")
  char filename[TQ_TEXT_CAP] = {};   // name of the file about to be opened
  tq_env env = {};                 // settings of tq2d.env
  tq_dialect dialect = TQ_DIALECT_TQMC;
  tqs_glo_t tqs_glo;
};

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

// Formats a file name into w.filename; false when it does not fit (cut).
bool tqs_compose_filename(tqw& w, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Formats a file name into w.filename (status 4 when it does not fit), logs
// the dialect's open line and opens it in mode; raises status 3 "fopen
// failed" when the open fails. Returns the stream or nullptr.
FILE* tqs_open(tqw& w, const char* module, int line, const char* mode, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));
#define TQ_OPEN(w, mode, ...) tqs_open((w), kModule, kSite + __LINE__, (mode), __VA_ARGS__)

// The common entry of the programs: sets the log, clears the error record,
// sets the directory, prints the begin banner, reads the settings, runs the
// driver, then prints the end banner (returns 0) or the error report
// (returns 1).
struct tqs_program {
  tq_dialect dialect;
  const char* begin_banner;
  const char* end_banner;
  void (*driver)(tqw&);
};
int tqs_run_program(tqw& w, FILE* log, const tqs_program& program);

// ---------------------------------------------------------------------------
// Settings (settings.cpp)
// ---------------------------------------------------------------------------

// Writes the defaults of w.dialect into w.env; nothing else changes.
void init_env(tqw& w);
// Reads "<directory>tq2d.env" or reports it missing (defaults kept, status
// cleared), then prints the record at the dialect's threshold.
void wrapped_read_env(tqw& w);
// Reads keyword lines from f until its end; never raises.
void read_env(tqw& w, FILE* f);
// Prints the settings record to w.log with the dialect's names.
void print_env(tqw& w);

// Reads the next line that holds more than blanks, cleaned of comments
// ('#', '!', "//", "--", CR, LF end it; tabs and '=' become blanks).
// Returns line and the index of its first non-blank, or nullptr at the end.
char* fgetnonblank(FILE* f, char* line, int size, int* first);
// As fgetnonblank, then splits the line into a key and a value (indices).
char* fgetkeyval(FILE* f, char* line, int size, int* key, int* value);
// Next token of the stream; *pos is the index of the previous token's last
// character (start with an empty line and -1). "<EOF>" at the end.
char* fget_token(FILE* f, char* line, int size, char* token, int cap, int* pos);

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
