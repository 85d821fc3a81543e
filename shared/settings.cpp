// Settings file tq2d.env: defaults, reader, printer and the line tokenizer.
// One table serves every dialect: an entry names its keyword per column of
// settings (nullptr where the column lacks it) and its default per column;
// each dialect's row of rules says which column it reads.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>
#include <cstddef>
#include <cstring>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "context.h"
#include "element_kinds.h"
#include "numbers.h"
#include "settings.h"
#include "text.h"
#include "verbosity.h"

namespace {
constexpr const char* kModule = "tqshare";
constexpr int kSite = 20000;

// ELEMENT: a word of at most 7 characters; KIND: an ELEMENT that names one of
// the element kinds.
enum kind { INT, INT3, REAL, ELEMENT, KIND, TEXT };

struct keyword {
  const char* name[TQ_SETTINGS_COLUMNS];  // {tqmc, tqg, tqsmo, tqmetric}
  kind type;
  size_t offset;
  double value[TQ_SETTINGS_COLUMNS];  // numeric default per column
  const char* text;                   // text default
};

#define TQ_FIELD(f) offsetof(tq_env, f)
#define TQ_ALL(n) \
  { n, n, n, n }
const keyword kKeywords[] = {
    {TQ_ALL("adapt"), INT, TQ_FIELD(adapt), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("adjacency"), INT, TQ_FIELD(adjacency), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("bg"), INT, TQ_FIELD(bg), {1, 1, 1, 1}, nullptr},
    {TQ_ALL("box"), INT, TQ_FIELD(box), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("cartesian"), INT, TQ_FIELD(cartesian), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("coiter"), INT, TQ_FIELD(coiter), {5000, 5000, 5000, 5000}, nullptr},
    {TQ_ALL("communication"), INT, TQ_FIELD(communication), {1, 1, 1, 1}, nullptr},
    {TQ_ALL("file_h"), INT, TQ_FIELD(file_h), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("file_interpol"), INT, TQ_FIELD(file_interpol), {0, 1, 0, 0}, nullptr},
    {TQ_ALL("formatted"), INT, TQ_FIELD(formatted), {1, 1, 1, 1}, nullptr},
    {TQ_ALL("front_file"), INT, TQ_FIELD(front_file), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("frontal"), INT, TQ_FIELD(frontal), {1, 1, 1, 1}, nullptr},
    {TQ_ALL("geom"), INT, TQ_FIELD(geom), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("geom_flag"), INT, TQ_FIELD(geom_flag), {0, 0, 0, 0}, nullptr},
    {{nullptr, "gradation_flag", nullptr}, INT, TQ_FIELD(gradation_flag), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("imposed_flag"), INT, TQ_FIELD(imposed_flag), {1, 1, 1, 1}, nullptr},
    {TQ_ALL("insert"), INT, TQ_FIELD(insert), {1, 1, 1, 1}, nullptr},
    {TQ_ALL("interpol_flag"), INT, TQ_FIELD(interpol_flag), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("is"), INT, TQ_FIELD(is), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("length_file"), INT, TQ_FIELD(length_file), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("maxc"), INT, TQ_FIELD(maxc), {5000, 5000, 5000, 5000}, nullptr},
    {TQ_ALL("maxs"), INT, TQ_FIELD(maxs), {50000, 50000, 50000, 50000}, nullptr},
    {TQ_ALL("medial_axis"), INT, TQ_FIELD(medial_axis), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("memory"), INT, TQ_FIELD(memory), {100000, 100000, 100000, 100000}, nullptr},
    {TQ_ALL("metric_flag"), INT, TQ_FIELD(metric_flag), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("metric_interpol"), INT, TQ_FIELD(metric_interpol), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("Ng"), INT, TQ_FIELD(Ng), {128, 128, 128, 128}, nullptr},
    {{"ngp", nullptr, "ngp", "ngp"}, INT, TQ_FIELD(ngp), {1, 1, 1, 1}, nullptr},
    {TQ_ALL("nparts"), INT, TQ_FIELD(nparts), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("ntools"), INT, TQ_FIELD(ntools), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("optim"), INT, TQ_FIELD(optim), {1, 1, 1, 1}, nullptr},
    {TQ_ALL("periodic"), INT3, TQ_FIELD(periodic), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("rigid"), INT, TQ_FIELD(rigid), {0, 1, 0, 0}, nullptr},
    {TQ_ALL("smooth"), INT, TQ_FIELD(smooth), {8, 8, 8, 8}, nullptr},
    {TQ_ALL("torvak_p"), INT, TQ_FIELD(torvak_p), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("subdomains"), INT, TQ_FIELD(subdomains), {-1, -1, -1, -1}, nullptr},
    {{"usersizemap", nullptr, "usersizemap", "usersizemap"},
     INT,
     TQ_FIELD(usersizemap),
     {0, 0, 0, 0},
     nullptr},
    {TQ_ALL("verb"), INT, TQ_FIELD(verb), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("welldef"), INT, TQ_FIELD(welldef), {0, 0, 0, 0}, nullptr},

    {TQ_ALL("angle_corner"), REAL, TQ_FIELD(angle_corner), {30, 30, 30, 30}, nullptr},
    {TQ_ALL("angle_geom"), REAL, TQ_FIELD(angle_geom), {8, 8, 8, 8}, nullptr},
    {TQ_ALL("delta"), REAL, TQ_FIELD(delta), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("edgelengthmax"), REAL, TQ_FIELD(edgelengthmax), {2.05, 2.05, 2.05, 2.05}, nullptr},
    {TQ_ALL("edgelengthmin"), REAL, TQ_FIELD(edgelengthmin), {0.45, 0.45, 0.45, 0.45}, nullptr},
    {TQ_ALL("edgesizemax"), REAL, TQ_FIELD(edgesizemax), {1e38, 1e38, 1e38, 1e38}, nullptr},
    {TQ_ALL("gradation"), REAL, TQ_FIELD(gradation), {1e30, 1e30, 1e30, 1e30}, nullptr},
    {TQ_ALL("hmax"), REAL, TQ_FIELD(hmax), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("hmin"), REAL, TQ_FIELD(hmin), {0, 0, 0, 0}, nullptr},
    {{"hphydef", nullptr, "hphydef", "hphydef"}, REAL, TQ_FIELD(hphydef), {0, 0, 0, 0}, nullptr},
    {TQ_ALL("LSS"), REAL, TQ_FIELD(LSS), {0.5, 0.5, 0.5, 0.5}, nullptr},
    {{nullptr, nullptr, "smo_tolerance"},
     REAL,
     TQ_FIELD(smo_tolerance),
     {1e-4, 1e-4, 1e-4, 1e-4},
     nullptr},
    // tqmetric's own: the error target or the node budget, the norm, the anisotropy bound
    {{nullptr, nullptr, nullptr, "error"}, REAL, TQ_FIELD(metric_error), {0, 0, 0, 0}, nullptr},
    {{nullptr, nullptr, nullptr, "nodes"}, INT, TQ_FIELD(metric_nodes), {0, 0, 0, 0}, nullptr},
    {{nullptr, nullptr, nullptr, "norm"}, REAL, TQ_FIELD(metric_norm), {2, 2, 2, 2}, nullptr},
    {{nullptr, nullptr, nullptr, "amax"},
     REAL,
     TQ_FIELD(metric_amax),
     {100, 100, 100, 100},
     nullptr},
    {{nullptr, nullptr, nullptr, "iso"}, INT, TQ_FIELD(metric_iso), {0, 0, 0, 0}, nullptr},

    {TQ_ALL("element"), KIND, TQ_FIELD(element), {0, 0, 0, 0}, "p1"},
    {TQ_ALL("element_bms"), ELEMENT, TQ_FIELD(element_bms), {0, 0, 0, 0}, "p1"},
    {TQ_ALL("element_mc"), ELEMENT, TQ_FIELD(element_mc), {0, 0, 0, 0}, "p1"},
    {{"part_base", "partbase", "part_base", "part_base"},
     TEXT,
     TQ_FIELD(part_base),
     {0, 0, 0, 0},
     "part"},
    {TQ_ALL("prefix"), TEXT, TQ_FIELD(prefix), {0, 0, 0, 0}, "x"},
    {TQ_ALL("tool"), TEXT, TQ_FIELD(tool), {0, 0, 0, 0}, "tool.1"},
    {{"tool_base", "toolbase", "tool_base", "tool_base"},
     TEXT,
     TQ_FIELD(tool_base),
     {0, 0, 0, 0},
     "tool"},
    {{nullptr, nullptr, nullptr, "field"}, TEXT, TQ_FIELD(metric_field), {0, 0, 0, 0}, ""},
};
#undef TQ_ALL
#undef TQ_FIELD

struct alias {
  const char* name;
  const char* target;
};
const alias kAliases[] = {
    {"refs", "is"}, {"shockmax", "gradation"}, {"pref", "prefix"}, {"base", "prefix"}};

// Keywords accepted without effect, per column (lists end with nullptr).
const char* const kIgnoredTqmc[] = {"diffuse",    "estim",   "hessmo",           "write",
                                    "eps",        "hcorner", "mechanical_carac", "npg",
                                    "writeerror", nullptr};
const char* const kIgnoredTqg[] = {"diffuse", "estim", "hessmo", "write", "eps", nullptr};
const char* const* const kIgnored[TQ_SETTINGS_COLUMNS] = {kIgnoredTqmc, kIgnoredTqg, kIgnoredTqmc,
                                                          kIgnoredTqmc};

// The column of the table that dialect d reads.
int column(tq_dialect d) { return tqs_dialect_rules(d).settings_column; }

char* field_ptr(tq_env& env, const keyword& k) { return reinterpret_cast<char*>(&env) + k.offset; }
const char* field_ptr(const tq_env& env, const keyword& k) {
  return reinterpret_cast<const char*>(&env) + k.offset;
}

const keyword* find_keyword(tq_dialect d, const char* key) {
  for (const keyword& k : kKeywords)
    if (k.name[column(d)] && std::strcmp(k.name[column(d)], key) == 0) return &k;
  return nullptr;
}

// The first word of a text value: where it starts and its length.
const char* first_word(const char* text, size_t* length) {
  while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
  size_t n = 0;
  while (text[n] && !std::isspace(static_cast<unsigned char>(text[n]))) ++n;
  *length = n;
  return text;
}

// "%Ns" semantics: the first word of the value, cut to the field.
void convert_text(const char* value, char* field, size_t cap) {
  size_t n;
  value = first_word(value, &n);
  if (n == 0) return;  // nothing to convert: field unchanged
  if (n > cap - 1) n = cap - 1;
  std::memcpy(field, value, n);
  field[n] = '\0';
}

void convert(tq_env& env, const keyword& k, const char* value) {
  char* p = field_ptr(env, k);
  switch (k.type) {
    case INT: {
      int v;
      if (tqs_parse_int(value, &v, nullptr)) std::memcpy(p, &v, sizeof v);
      break;
    }
    case INT3: {
      // "%d %d %d": values are set in order until one fails to convert
      int* v = reinterpret_cast<int*>(p);
      const char* s = value;
      for (int i = 0; i < 3; ++i) {
        int x;
        if (!tqs_parse_int(s, &x, &s)) break;
        v[i] = x;
      }
      break;
    }
    case REAL: {
      double v;
      if (tqs_parse_real(value, &v, nullptr)) std::memcpy(p, &v, sizeof v);
      break;
    }
    case ELEMENT:
    case KIND: convert_text(value, p, TQ_ELEMENT_CAP); break;
    case TEXT: convert_text(value, p, TQ_TEXT_CAP); break;
  }
}

bool is_ignored(tq_dialect d, const char* key) {
  for (const char* const* p = kIgnored[column(d)]; *p; ++p)
    if (std::strcmp(*p, key) == 0) return true;
  return false;
}

const keyword* resolve(tq_dialect d, const char* key) {
  if (const keyword* k = find_keyword(d, key)) return k;
  for (const alias& a : kAliases)
    if (std::strcmp(a.name, key) == 0) return find_keyword(d, a.target);
  return nullptr;
}
// What follows from the settings once they are read: the element kind's
// row, and tqg's rule that a quadrilateral kind sets rigid to 0.
void settings_read(tqw& w) {
  w.kind = tqs_find_element(w.env.element);
  if (tqs_dialect_rules(w.dialect).quadrilateral_clears_rigid && w.kind && w.kind->quadrilateral)
    w.env.rigid = 0;
}

// Edits that turn a into b (insertions, deletions, replacements).
size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// The keyword of the dialect nearest to key, or nullptr for a word much
// longer than every keyword: no misspelling, and too long to compare.
const char* closest_keyword(tq_dialect d, const std::string& key) {
  static const size_t longest = [] {
    size_t n = 0;
    for (const keyword& k : kKeywords)
      for (const char* name : k.name)
        if (name) n = std::max(n, std::strlen(name));
    return n;
  }();
  if (key.size() > 2 * longest) return nullptr;
  const char* best = "";
  size_t best_distance = static_cast<size_t>(-1);
  std::string a = key;  // case does not count here
  for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const keyword& k : kKeywords) {
    const char* name = k.name[column(d)];
    if (name == nullptr) continue;
    std::string b = name;
    // the lengths alone take this many edits: no nearer than the best
    const size_t apart = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (apart >= best_distance) continue;
    for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t e = edit_distance(a, b);
    if (e < best_distance) {
      best_distance = e;
      best = name;
    }
  }
  return best;
}

// Whether a keyword of any program of the suite (or an alias, or one
// accepted without effect) is key.
bool known_to_the_suite(const char* key) {
  for (int d = 0; d < TQ_NDIALECTS; ++d)
    if (resolve(static_cast<tq_dialect>(d), key) || is_ignored(static_cast<tq_dialect>(d), key))
      return true;
  return false;
}

// Whether the value of a numeric keyword starts with a finite number (the
// file's rule: what follows the number is not looked at); text values
// always do.
bool number_value(const keyword& k, const char* text) {
  int i;
  double v;
  switch (k.type) {
    case INT:
    case INT3: return tqs_parse_int(text, &i, nullptr);
    case REAL: return tqs_parse_real(text, &v, nullptr) && std::isfinite(v);
    default: return true;
  }
}

// Whether the value of a KIND keyword names an element kind; an empty value
// (which changes nothing) and the values of other keywords pass.
bool kind_value(const keyword& k, const char* text) {
  if (k.type != KIND) return true;
  size_t n;
  const char* word = first_word(text, &n);
  return n == 0 || tqs_find_element(std::string(word, n).c_str()) != nullptr;
}

// What a value of keyword k must be, for the command line's message.
std::string wanted_value(const keyword& k) {
  switch (k.type) {
    case INT:
    case INT3: return "a whole number";
    case REAL: return "a finite number";
    case KIND: return std::string("an element kind (") + tqs_element_names() + ")";
    default: return "a word";
  }
}

// Whether text holds a whole value of keyword k (numbers finite, nothing
// left over).
bool whole_value(const keyword& k, const char* text) {
  const char* end = text;
  switch (k.type) {
    case INT: {
      int v;
      if (!tqs_parse_int(text, &v, &end)) return false;
      break;
    }
    case INT3: {  // three numbers act; more are read past as tq2d.env does (a warning says so)
      int v, n = 0;
      while (tqs_parse_int(end, &v, &end)) ++n;
      if (n == 0) return false;
      break;
    }
    case REAL: {
      double v;
      if (!tqs_parse_real(text, &v, &end) || !std::isfinite(v)) return false;
      break;
    }
    case ELEMENT:
    case KIND:
    case TEXT: {
      size_t n;
      end = first_word(text, &n);
      if (n == 0) return false;
      end += n;
      break;
    }
  }
  while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  return *end == '\0' && kind_value(k, text);
}
}  // namespace

void set_from_command_line(tqw& w, const std::string& key, const std::string& value) {
  const keyword* k = resolve(w.dialect, key.c_str());
  if (k == nullptr) {
    if (is_ignored(w.dialect, key.c_str())) return;  // known, and acts on nothing here
    const char* closest = closest_keyword(w.dialect, key);
    if (closest)
      TQ_RAISE(w, TQ_DATA, "command line: unknown keyword '%s' (did you mean '%s'?)\n",
               tqs_shown(key).c_str(), closest);
    else
      TQ_RAISE(w, TQ_DATA, "command line: unknown keyword '%s'\n", tqs_shown(key).c_str());
    return;
  }
  if (!whole_value(*k, value.c_str())) {
    TQ_RAISE(w, TQ_DATA, "command line: %s=%s: the value is not %s\n", tqs_shown(key).c_str(),
             tqs_shown(value).c_str(), wanted_value(*k).c_str());
    return;
  }
  if (k->type == INT3) {  // only the first three numbers act, as in tq2d.env
    const char* rest = value.c_str();
    int v;
    for (int n = 0; n < 3 && tqs_parse_int(rest, &v, &rest);) ++n;
    rest += std::strspn(rest, " \t");
    if (*rest)
      tqs_log(w,
              "Warning: command line: %s=%s: only the first three numbers act (one pair of "
              "curves); '%s' is ignored\n",
              tqs_shown(key).c_str(), tqs_shown(value).c_str(), tqs_shown(rest).c_str());
  }
  convert(w.env, *k, value.c_str());
  settings_read(w);
}

void init_env(tqw& w) {
  tq_env& env = w.env;
  for (const keyword& k : kKeywords) {
    char* p = field_ptr(env, k);
    double v = k.value[column(w.dialect)];
    switch (k.type) {
      case INT: {
        int i = static_cast<int>(v);
        std::memcpy(p, &i, sizeof i);
        break;
      }
      case INT3: {
        int* a = reinterpret_cast<int*>(p);
        a[0] = a[1] = a[2] = static_cast<int>(v);
        break;
      }
      case REAL: std::memcpy(p, &v, sizeof v); break;
      case ELEMENT:
      case KIND: std::snprintf(p, TQ_ELEMENT_CAP, "%s", k.text); break;
      case TEXT: std::snprintf(p, TQ_TEXT_CAP, "%s", k.text); break;
    }
  }
  settings_read(w);
}

void read_env(tqw& w, FILE* f) {
  const tq_dialect d = w.dialect;
  const tq_dialect_rules& rules = tqs_dialect_rules(d);
  // A file of many bad lines is not echoed whole: the first warnings of
  // each kind are printed, the rest counted.
  constexpr long long kWarningsShown = 20;
  long long unknown = 0, not_numbers = 0;  // an endless file counts far
  std::string line;
  int key, value, number = 0;
  while (fgetkeyval(f, line, &key, &value, &number)) {
    const char* k = line.c_str() + key;
    const char* v = line.c_str() + value;
    const bool is_verb = std::strcmp(k, "verb") == 0;
    if (rules.echo_settings && !is_verb && w.env.verb >= kVerbDetails)
      tqs_log(w, "%s %s\n", tqs_shown(k).c_str(), tqs_shown(v).c_str());
    if (const keyword* kw = resolve(d, k)) {
      if (number_value(*kw, v))
        convert(w.env, *kw, v);
      else if (++not_numbers <= kWarningsShown)
        tqs_log(w, "Warning: tq2d.env: %s: '%s' is not a %s; %s keeps its value\n", k,
                tqs_shown(v + std::strspn(v, " "), 40).c_str(),
                kw->type == REAL ? "finite number" : "whole number", k);
      if (!kind_value(*kw, v)) {  // taken all the same: the run refuses it when it needs it
        size_t n;
        const char* word = first_word(v, &n);
        tqs_log(w, "Warning: tq2d.env: %s: '%s' is not an element kind (%s)\n", k,
                tqs_shown(std::string(word, n), 40).c_str(), tqs_element_names());
      }
    } else if (!is_ignored(d, k)) {
      const bool verbose = w.env.verb >= rules.unknown_keyword_verb;
      const bool foreign = !known_to_the_suite(k);
      if ((verbose || foreign) && ++unknown <= kWarningsShown) {
        const std::string shown = tqs_shown(k);
        if (verbose) tqs_log(w, "read_env: warning, unknown keyword '%s'\n", shown.c_str());
        const char* closest = foreign ? closest_keyword(d, k) : nullptr;
        if (closest)
          tqs_log(w, "Warning: tq2d.env: unknown keyword '%s' (did you mean '%s'?)\n",
                  shown.c_str(), closest);
        else if (foreign)
          tqs_log(w, "Warning: tq2d.env: unknown keyword '%s'\n", shown.c_str());
      }
    }
    if (rules.echo_settings && is_verb && w.env.verb >= kVerbDetails)
      tqs_log(w, "%s %s\n", tqs_shown(k).c_str(), tqs_shown(v).c_str());
  }
  if (unknown > kWarningsShown)
    tqs_log(w, "Warning: tq2d.env: %lld more unknown keywords are not shown\n",
            unknown - kWarningsShown);
  if (not_numbers > kWarningsShown)
    tqs_log(w, "Warning: tq2d.env: %lld more values that are not numbers are not shown\n",
            not_numbers - kWarningsShown);
  settings_read(w);
  if (rules.echo_settings && w.env.verb >= kVerbDetails) tqs_log(w, "\n");
}

void wrapped_read_env(tqw& w, const tqs_overrides& overrides) {
  FILE* f = nullptr;
  // Settings come from a regular file only: a folder, a FIFO or a device
  // (which may never end) is refused, and never blocks the open.
  const int fd = tqs_compose_filename(w, "%stq2d.env", w.directory)
                     ? open(w.filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                     : -1;
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    TQ_RAISE(w, TQ_FILE, "fopen failed: filename %s (mode %s): %s\n", w.filename, "r",
             S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
    return;
  }
  if (fd >= 0) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    f = fdopen(fd, "r");
    if (f == nullptr) close(fd);
  }
  if (f == nullptr) {
    TQ_RAISE(w, TQ_FILE, "fopen failed: filename %s (mode %s): %s\n", w.filename, "r",
             std::strerror(errno));
    tqs_log(w, "File tq2d.env not found. Default values will be used.\n");
    w.status = 0;  // module, line and text keep the failure's values
  } else {
    read_env(w, f);
    std::fclose(f);
  }
  for (const std::pair<std::string, std::string>& o : overrides) {
    set_from_command_line(w, o.first, o.second);
    if (w.status) return;
  }
  if (w.env.verb >= tqs_dialect_rules(w.dialect).print_settings_verb) print_env(w);
}

void print_env(const tqw& w) {
  if (w.log == nullptr) return;
  const tq_dialect d = w.dialect;
  const tq_env& env = w.env;
  tqs_log(w, "\nTQ2D: environment variables\n");
  const char* heading[] = {"\n-- int\n", "\n-- double\n", "\n-- char\n"};
  for (int group = 0; group < 3; ++group) {
    tqs_log(w, "%s", heading[group]);
    for (const keyword& k : kKeywords) {
      const char* name = k.name[column(d)];
      if (name == nullptr) continue;
      const char* p = field_ptr(env, k);
      int g = (k.type == INT || k.type == INT3) ? 0 : k.type == REAL ? 1 : 2;
      if (g != group) continue;
      switch (k.type) {
        case INT: {
          int v;
          std::memcpy(&v, p, sizeof v);
          tqs_log(w, "%-15s %d\n", name, v);
          break;
        }
        case INT3: {
          const int* a = reinterpret_cast<const int*>(p);
          tqs_log(w, "%-15s %d %d %d\n", name, a[0], a[1], a[2]);
          break;
        }
        case REAL: {
          double v;
          std::memcpy(&v, p, sizeof v);
          tqs_log(w, "%-15s %g\n", name, v);
          break;
        }
        case ELEMENT:
        case KIND:
        case TEXT: tqs_log(w, "%-15s %s\n", name, p); break;
      }
    }
  }
  tqs_log(w, "\n");
}

namespace {
// Characters of a stream one at a time (getc's interface), for the lines
// read straight from a FILE.
struct file_chars {
  FILE* f;
  int get() { return getc_unlocked(f); }  // one thread reads a stream: no lock per character
  void unget(int c) { ungetc(c, f); }
  // Appends the characters up to the end of the line (left unread) and
  // returns the first character not appended.
  int rest_of_line(std::string& line, int c) {
    for (; c != EOF && c != '\n' && c != '\r'; c = getc_unlocked(f)) line += static_cast<char>(c);
    return c;
  }
};

template <class Chars>
bool read_line(Chars in, std::string& line, int* number) {
  line.clear();
  const bool at_start = number != nullptr && *number == 0;  // no seek per line
  int c = in.get();
  if (c == EOF) return false;
  if (at_start && c == 0xEF) {  // a UTF-8 byte-order mark
    const int c2 = in.get();
    const int c3 = c2 == 0xBB ? in.get() : EOF;
    if (c2 == 0xBB && c3 == 0xBF) {
      c = in.get();
    } else {
      line += static_cast<char>(c);
      if (c2 == EOF) {
        if (number) ++*number;
        return true;
      }
      if (c2 != 0xBB) {
        c = c2;
      } else {
        line += static_cast<char>(c2);
        c = c3;
      }
    }
  }
  c = in.rest_of_line(line, c);
  if (c == '\r') {
    const int next = in.get();
    if (next != '\n' && next != EOF) in.unget(next);
  }
  if (number) ++*number;
  return true;
}

// Characters by a table: those that end a line's text or change in it,
// and those that end a token. Both hold the NUL that ends every
// std::string's text, so that a scan needs no other bound.
struct char_table {
  bool in[256];
  constexpr char_table(const char* chars) : in() {
    in[0] = true;
    for (; *chars; ++chars) in[static_cast<unsigned char>(*chars)] = true;
  }
  bool operator[](char c) const { return in[static_cast<unsigned char>(c)]; }
};
constexpr char_table kComment("#!/-\t=");
constexpr char_table kTokenEnd(" ;");

// A line cleaned of its comment ('#', '!', "//" and "--" end its text),
// its tabs and '=' made blanks.
void uncomment(std::string& line) {
  const char* text = line.c_str();
  for (size_t p = 0; p < line.size(); ++p) {
    while (!kComment[text[p]]) ++p;  // up to the NUL at the end at most
    if (p >= line.size()) break;
    const char c = text[p];
    if (c == '\0') continue;  // a NUL inside the line
    if (c == '#' || c == '!' || (c == '/' && p + 1 < line.size() && line[p + 1] == '/') ||
        (c == '-' && p + 1 < line.size() && line[p + 1] == '-')) {
      line.resize(p);
      break;
    }
    if (c == '\t' || c == '=') line[p] = ' ';
  }
}

template <class Lines>
bool next_nonblank(Lines read, std::string& line, int* first, int* number) {
  while (read(line, number)) {
    uncomment(line);
    const size_t i = line.find_first_not_of(' ');
    if (i != std::string::npos) {
      *first = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

template <class Lines>
const std::string& next_token(Lines read, std::string& line, std::string& token, int* pos,
                              int* number) {
  const int len = static_cast<int>(line.size());
  int i = *pos + 1;
  if (i < 0) i = 0;
  if (i > len) i = len;  // never look past the end of the current line
  while (i < len && line[i] == ' ') ++i;
  if (i >= len) {
    int first;
    if (!next_nonblank(read, line, &first, number)) {
      // Every further call lands here again and yields "<EOF>" too.
      line.clear();
      *pos = -1;
      token = "<EOF>";
      return token;
    }
    i = first;
  }
  const int start = i++;
  const int n = static_cast<int>(line.size());
  const char* text = line.c_str();
  for (;;) {
    while (!kTokenEnd[text[i]]) ++i;  // up to the NUL at the end at most
    if (i >= n || text[i] != '\0') break;
    ++i;  // a NUL inside the line belongs to the token
  }
  token.assign(line, static_cast<size_t>(start), static_cast<size_t>(i - start));
  *pos = i - 1;
  return token;
}
}  // namespace

bool tqs_read_line(FILE* f, std::string& line, int* number) {
  return read_line(file_chars{f}, line, number);
}

bool fgetnonblank(FILE* f, std::string& line, int* first, int* number) {
  return next_nonblank([f](std::string& l, int* n) { return tqs_read_line(f, l, n); }, line, first,
                       number);
}

bool fgetkeyval(FILE* f, std::string& line, int* key, int* value, int* number) {
  int first;
  if (!fgetnonblank(f, line, &first, number)) return false;
  size_t i = static_cast<size_t>(first);
  while (i < line.size() && line[i] != ' ') ++i;
  *key = first;
  if (i < line.size()) {
    line[i] = '\0';
    *value = static_cast<int>(i) + 1;
  } else {
    line.push_back('\0');  // the key reaches the end: the value is the empty string there
    *value = static_cast<int>(i);
  }
  return true;
}

const std::string& fget_token(FILE* f, std::string& line, std::string& token, int* pos,
                              int* number) {
  return next_token([f](std::string& l, int* n) { return tqs_read_line(f, l, n); }, line, token,
                    pos, number);
}

namespace {
// The characters that stop the scan of a token or of the blanks before it:
// those that end a token (the blanks of a line once cleaned, ';', the line
// ends, the comments), the halves of a doubled comment ("//", "--") and
// the NUL, which belongs to a token but ends the text.
constexpr char_table kTokenStop(" \t=;\n\r#!/-");
// Of those, the ones that may go on in a token: '/', '-' and the NUL.
constexpr char_table kTokenGoesOn("/-");
inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '='; }

// The end of the line that holds k: its first line end, or the end of the
// text.
size_t line_end(const tqs_token_source& src, size_t k) {
  while (k < src.size && src.text[k] != '\n' && src.text[k] != '\r') ++k;
  return k;
}
}  // namespace

std::string_view tqs_next_token(tqs_token_source& src) {
  // The NUL after the text stops every scan: no bound is tested but where a
  // NUL is met, and a look at the character after one inside the text reads
  // at most that NUL.
  const char* t = src.text;
  size_t at = src.at;
  for (;;) {
    if (!src.in_line) {
      if (at >= src.size) {
        src.at = at;
        src.c_size = 5;
        return "<EOF>";
      }
      ++src.number;
      src.in_line = true;
      // a UTF-8 byte-order mark at the start of the text is no part of it
      if (at == 0 && src.size >= 3 && std::memcmp(t, "\xef\xbb\xbf", 3) == 0) at = 3;
      src.line_start = at;
    }
    char c;
    while (is_blank(c = t[at])) ++at;
    if (kTokenStop[c]) {  // what may end the line here
      if (c == '\n' || c == '\r' || (c == '\0' && at >= src.size)) {
        if (c != '\0') at += c == '\r' && t[at + 1] == '\n' ? 2 : 1;  // CR LF ends one line
        src.in_line = false;
        continue;
      }
      if (c == '#' || c == '!' || ((c == '/' || c == '-') && t[at + 1] == c)) {
        at = line_end(src, at);  // a comment: the rest of the line
        continue;
      }
    }
    // the first character, whatever it is, then up to a blank, a ';', a
    // line end, a comment or the end of the text
    const size_t start = at++;
    size_t c_size = c == '\0' ? 0 : SIZE_MAX;
    for (;;) {
      while (!kTokenStop[t[at]]) ++at;
      const char d = t[at];
      if (!kTokenGoesOn[d]) break;  // a blank, a ';', a line end, '#' or '!'
      if ((d == '/' || d == '-') && t[at + 1] != d) {
        ++at;  // not doubled: part of the token
      } else if (d == '\0' && at < src.size) {
        if (c_size == SIZE_MAX) c_size = at - start;
        ++at;  // a NUL inside the text: part of the token
      } else {
        break;
      }
    }
    src.c_size = c_size == SIZE_MAX ? at - start : c_size;
    src.at = at;
    return std::string_view(t + start, at - start);
  }
}

std::string tqs_token_line(const tqs_token_source& src) {
  if (!src.in_line) return std::string();  // the end of the text
  std::string line(src.text + src.line_start, line_end(src, src.line_start) - src.line_start);
  uncomment(line);
  return line;
}
