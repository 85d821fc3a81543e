// Settings (settings.cpp): the record of tq2d.env, its reader and printer,
// and the line tokenizer that the data-file reader shares.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct tqw;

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

  double angle_corner;   // printed only
  double angle_geom;     // radii_to_hgeo: degrees turned along one curvature-based size
  double delta;          // printed only
  double edgelengthmax;  // printed only
  double edgelengthmin;  // printed only
  double edgesizemax;    // printed only
  double gradation;      // gradate_generic: the growth factor (raised to the variant's floor)
  double hmax;           // effective_sizes: maximum size (not positive: from the domain)
  double hmin;     // effective_sizes and welldef: minimum size (not positive: from the domain)
  double hphydef;  // printed only (tqmc's and tqsmo's dialects)
  double LSS;      // printed only
  double smo_tolerance;  // make_smo: sampling tolerance, relative to the domain's diagonal
  double metric_error;   // tqmetric: the interpolation error aimed at (0: none)
  int metric_nodes;      // tqmetric: the node budget of the next boundary (0: none)
  double metric_norm;    // tqmetric: the norm p of the node budget's normalisation
  double metric_amax;    // tqmetric: the largest ratio of the two sizes of a metric
  int metric_iso;        // tqmetric: 1 writes one size per node, else a metric

  char element[TQ_ELEMENT_CAP];      // element kind; its row is tqw.kind
  char element_bms[TQ_ELEMENT_CAP];  // printed only
  char element_mc[TQ_ELEMENT_CAP];   // printed only
  char part_base[TQ_TEXT_CAP];       // printed only (as partbase by tqg)
  char prefix[TQ_TEXT_CAP];          // stem of every file name (tqs_open_part)
  char tool[TQ_TEXT_CAP];            // printed only
  char tool_base[TQ_TEXT_CAP];       // printed only (as toolbase by tqg)
  char metric_field[TQ_TEXT_CAP];    // tqmetric: the views it uses, by name, comma-separated
                                     // (empty: all)
};

// keyword=value arguments of the command line, applied after tq2d.env.
using tqs_overrides = std::vector<std::pair<std::string, std::string>>;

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
void print_env(const tqw& w);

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

// The tokens of a whole text held in memory (a data file mapped), without
// a copy of its lines or its tokens: the same tokens and line numbers as
// fget_token gives reading that text from a stream.
struct tqs_token_source {
  const char* text = nullptr;  // the whole text, size characters and a NUL after them
  size_t size = 0;
  size_t at = 0;          // the next character to look at
  size_t line_start = 0;  // where the line of the token read last begins
  bool in_line = false;   // the characters from at on belong to that line
  int number = 0;         // lines begun, as fget_token counts them
  size_t c_size = 0;      // characters of the token read last before its first NUL, if it
                          // holds one: what a C string of it holds
};
// The next token, a view into the text, or "<EOF>" at the end (and at each
// further call).
std::string_view tqs_next_token(tqs_token_source& src);
// The line of the token read last as fget_token leaves it in its line:
// comments cut, tabs and '=' as blanks, no line end; empty at the end.
std::string tqs_token_line(const tqs_token_source& src);
