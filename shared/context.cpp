// Run context: status texts, the rules of each dialect, the error report and
// the raise / alloc / open helpers. Everything else of the library stands on
// this file; it calls nothing above it.
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "context.h"
#include "verbosity.h"

namespace {
constexpr const char* kModule = "tqshare";
constexpr int kSite = 10000;

struct status_text {
  int status;
  const char* english;
  const char* french;
};

const status_text kStatusTexts[] = {
    {2, "insufficient memory", "memoire insuffisante"},
    {3, "file error", "erreur de fichier"},
    {4, "data error", "erreur dans les donnees"},
    {5, "topology error", "erreur de type topologique"},
    {6, "geometry error", "erreur de type geometrique"},
    {7, "numerical error", "erreur de type numerique"},
    {8, "interruption", "interruption"},
};

//  digits  open verb  lowercase  echo  unknown  print  rigid  older gradation  column
//  second core
const tq_dialect_rules kDialects[TQ_NDIALECTS] = {
    /* tqmc     */ {16, kVerbFiles, false, false, kVerbAll, kVerbAll, false, false, 0, false},
    /* tqg      */ {17, kVerbDetails, true, true, kVerbDetails, kVerbRecord, true, true, 1, false},
    /* tqsmo    */ {16, kVerbFiles, false, false, kVerbAll, kVerbAll, false, false, 2, false},
    // the viewer and the exporter read and speak as tqmc does; they look at
    // a run after it and take the second core
    /* tqview   */ {16, kVerbFiles, false, false, kVerbAll, kVerbAll, false, false, 0, true},
    /* tqexport */ {16, kVerbFiles, false, false, kVerbAll, kVerbAll, false, false, 0, true},
    // tqmetric reads tqmc's keywords and its own
    /* tqmetric */ {16, kVerbFiles, false, false, kVerbAll, kVerbAll, false, false, 3, false},
};

const status_text* find_status(int status) {
  for (const status_text& t : kStatusTexts)
    if (t.status == status) return &t;
  return nullptr;
}

void copy_text(char* buf, int size, const char* text) {
  if (buf == nullptr || size <= 0) return;
  std::snprintf(buf, static_cast<size_t>(size), "%s", text);
}

void copy_field(char* field, const char* text) { std::snprintf(field, TQ_TEXT_CAP, "%s", text); }
}  // namespace

const tq_dialect_rules& tqs_dialect_rules(tq_dialect d) { return kDialects[d]; }

void tqs_translate_into_English(int status, char* buf, int size) {
  const status_text* t = find_status(status);
  copy_text(buf, size, t ? t->english : "unknown status number");
}

void tqs_translate_into_French(int status, char* buf, int size) {
  const status_text* t = find_status(status);
  copy_text(buf, size, t ? t->french : "numero de statut inconnu");
}

void tqs_print_error(const tqw& w) {
  if (w.log == nullptr) return;
  char english[256], french[256];
  tqs_translate_into_English(w.status, english, sizeof english);
  tqs_translate_into_French(w.status, french, sizeof french);
  std::fputs("\n!!!!!!!! ERROR !!!!!!!! (begin)\n", w.log);
  std::fprintf(w.log, "Error detected by program file %s, line %d, status %d\n", w.module, w.line,
               w.status);
  std::fprintf(w.log, "- message in English: %s\n", english);
  std::fprintf(w.log, "- message in French:  %s\n", french);
  std::fputs("- more detailed text:\n", w.log);
  size_t n = std::strlen(w.text);
  std::fputs(w.text, w.log);
  if (n == 0 || w.text[n - 1] != '\n') std::fputc('\n', w.log);
  std::fputs("!!!!!!!! ERROR !!!!!!!! (end)\n\n", w.log);
}

void tqs_raise(tqw& w, const char* module, int line, int status, const char* fmt, ...) {
  copy_field(w.module, module);
  w.line = line;
  w.status = status;
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(w.text, sizeof w.text, fmt, ap);  // a longer text is cut
  va_end(ap);
}

void tqs_log(const tqw& w, const char* fmt, ...) {
  if (w.log == nullptr) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(w.log, fmt, ap);
  va_end(ap);
}

void tqs_raise_alloc(tqw& w, const char* module, int line, const char* name, long long count) {
  tqs_raise(w, module, line, TQ_MEMORY, "malloc failed: %s[%lld]\n", name, count);
}

void tqs_log_open(tqw& w, const char* mode) {
  const tq_dialect_rules& rules = tqs_dialect_rules(w.dialect);
  if (w.env.verb < rules.open_log_verb) return;
  if (rules.open_log_lowercase)
    tqs_log(w, "open %s (mode %s)\n", w.filename, mode);
  else
    tqs_log(w, "OPEN-%s %s\n", mode, w.filename);
}

bool tqs_compose_part(tqw& w, int iteration, const char* ext) {
  std::string name;
  const bool fits = tqs_part_name(w, iteration, ext, name);
  std::snprintf(w.filename, sizeof w.filename, "%s", name.c_str());
  return fits;
}

namespace {
// A cut name would open some other file.
void name_too_long(tqw& w, const char* module, int line, const char* name) {
  tqs_raise(w, module, line, TQ_DATA, "file name too long (more than %d characters): %s\n",
            TQ_TEXT_CAP - 1, name);
}

bool compose_filename(tqw& w, const char* fmt, va_list ap) {
  const int n = std::vsnprintf(w.filename, sizeof w.filename, fmt, ap);
  return n >= 0 && n < static_cast<int>(sizeof w.filename);
}
}  // namespace

bool tqs_compose_filename(tqw& w, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const bool fits = compose_filename(w, fmt, ap);
  va_end(ap);
  return fits;
}

FILE* tqs_open(tqw& w, const char* module, int line, const char* mode, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const bool fits = compose_filename(w, fmt, ap);
  va_end(ap);
  if (!fits) {
    name_too_long(w, module, line, w.filename);
    return nullptr;
  }
  tqs_log_open(w, mode);
  FILE* f = std::fopen(w.filename, mode);
  struct stat st;
  if (f != nullptr && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);  // a folder opens for reading but holds no text
    f = nullptr;
    errno = EISDIR;
  }
  if (f == nullptr)
    tqs_raise(w, module, line, TQ_FILE, "fopen failed: filename %s (mode %s): %s\n", w.filename,
              mode, std::strerror(errno));
  return f;
}

void init_edge_stack(tqw& w, int capacity) {
  tqs_glo_t& glo = w.tqs_glo;
  glo.jmax_stack = capacity;
  glo.j_stack = 0;
  glo.stacked.clear();
  TQ_ALLOC(w, glo.PilAretes, 4LL * capacity, "tqw->tqs_glo.PilAretes");
}

namespace {
// Which program of the suite writes a file, by its extension.
struct file_origin {
  const char* ext;
  const char* writer;
};
const file_origin kOrigins[] = {
    {"g", "tqg"},   {"hg", "tqg"},  {"smo", "tqsmo"},
    {"mc", "tqmc"}, {"hc", "tqmc"}, {"h", "the tool of the suite that makes the next size map"},
};
}  // namespace

bool tqs_part_name(const tqw& w, int iteration, const char* ext, std::string& name) {
  char text[TQ_TEXT_CAP];
  // an absolute prefix names its own folder
  const char* directory = w.env.prefix[0] == '/' ? "" : w.directory;
  const int n = std::snprintf(text, sizeof text, "%s%s.%d.%d.%s", directory, w.env.prefix,
                              w.env.geom, iteration, ext);
  name = text;
  return n >= 0 && n < static_cast<int>(sizeof text);
}

FILE* tqs_open_part(tqw& w, const char* module, int line, const char* mode, int iteration,
                    const char* ext, std::string* name) {
  std::string own;
  std::string& composed = name ? *name : own;
  if (!tqs_part_name(w, iteration, ext, composed)) {
    name_too_long(w, module, line, composed.c_str());
    return nullptr;
  }
  FILE* f = tqs_open(w, module, line, mode, "%s", composed.c_str());
  const int reason = errno;
  if (f == nullptr && w.status == TQ_FILE && mode[0] == 'r') {
    const size_t directory = std::strlen(w.directory);
    const char* shown =  // the name without the run folder in front
        composed.c_str() +
        (std::strncmp(composed.c_str(), w.directory, directory) == 0 ? directory : 0);
    for (const file_origin& o : kOrigins) {
      if (std::strcmp(o.ext, ext) != 0) continue;
      // the report says which program makes the missing input
      tqs_raise(w, module, line, TQ_FILE,
                "fopen failed: filename %s (mode %s): %s is written by %s (%s)\n", composed.c_str(),
                mode, shown, o.writer, std::strerror(reason));
    }
  }
  return f;
}

bool tqs_check_input_whole(tqw& w, const char* module, int line) {
  if (!tqs_input_was_cut()) return true;
  tqs_raise(w, module, line, TQ_DATA,
            "read failed: filename %s: the file was cut while it was read\n", w.filename);
  return false;
}

bool tqs_part_exists(const tqw& w, int iteration, const char* ext) {
  std::string name;
  return tqs_part_name(w, iteration, ext, name) && access(name.c_str(), F_OK) == 0;
}

bool tqs_beside::start(std::function<void()> work) {
  try {
    thread = std::thread([this, work = std::move(work)] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
    });
  } catch (const std::exception&) {  // no thread to be had (system_error, bad_alloc)
    return false;
  }
  return true;
}

void tqs_beside::join() {
  wait();
  if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
}

bool tqs_kept_log::keep(tqw& w) {
  if (w.log == nullptr) return true;
  FILE* memory = open_memstream(&text, &size);
  if (memory == nullptr) return false;
  owner = &w;
  log = w.log;
  w.log = memory;
  return true;
}

std::string tqs_kept_log::give_back() {
  if (owner == nullptr) return std::string();
  std::fclose(owner->log);
  owner->log = log;
  owner = nullptr;
  std::string kept(text, size);
  std::free(text);
  text = nullptr;
  return kept;
}

void tqs_take_error(tqw& w, const tqw& from) {
  std::memcpy(w.module, from.module, sizeof w.module);
  w.line = from.line;
  w.status = from.status;
  std::memcpy(w.text, from.text, sizeof w.text);
  std::memcpy(w.filename, from.filename, sizeof w.filename);
}

void tqs_close_written(tqw& w, const char* module, int line, FILE* f) {
  // errno still holds the reason of a write that failed before the close
  const bool failed = std::fflush(f) != 0 || std::ferror(f) != 0;
  int reason = failed ? errno : 0;
  if (std::fclose(f) != 0 && reason == 0) reason = errno;
  if ((failed || reason != 0) && w.status == 0)
    tqs_raise(w, module, line, TQ_FILE, "write failed: filename %s: %s\n", w.filename,
              std::strerror(reason != 0 ? reason : EIO));
}

void tqs_heap_in_huge_pages() {
  static bool given = false;
  if (given) return;
  given = true;
  // Large blocks from the heap too, kept there when freed: the memory of an
  // index freed once done with then serves the writers without a fresh
  // page each page. One heap for every thread: a second thread's own would
  // fault in a page at a time.
  if (mallopt(M_MMAP_THRESHOLD, 32 << 20) == 0 || mallopt(M_TRIM_THRESHOLD, 256 << 20) == 0 ||
      mallopt(M_ARENA_MAX, 1) == 0 || mallopt(M_TOP_PAD, TQ_HEAP_AHEAD) == 0)
    return;
  // One block larger than what is left at the top makes the heap grow now,
  // by TQ_HEAP_AHEAD more; the growth is advised, then the block given back
  // (volatile: a block freed unused would not be asked for at all). Where
  // that room cannot be had, the heap grows as malloc would.
  char* const before = static_cast<char*>(sbrk(0));
  void* volatile block = std::malloc(1 << 20);
  char* const after = static_cast<char*>(sbrk(0));
  if (before != reinterpret_cast<char*>(-1) && after > before)
    tqs_advise_huge(before, static_cast<size_t>(after - before));
  std::free(block);
  // Once only: the room stays at the top (the trim threshold keeps it), and
  // a later growth asks for what it needs, not for that room again, which a
  // limit on the memory (ulimit -v) could refuse where the need alone fits.
  mallopt(M_TOP_PAD, 128 << 10);
}

void tqs_advise_huge(const void* p, size_t bytes) {
  constexpr uintptr_t kHuge = 2 << 20;
  if (bytes < 2 * kHuge) return;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // advice only
}
