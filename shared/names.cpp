// The names file of a run: its writer, its reader and the lookups that fall
// back to the numbers.
#include "names.h"

#include <cstring>

#include "context.h"
#include "g_file.h"
#include "numbers.h"
#include "text.h"

namespace {
constexpr const char* kModule = "tqshare";
// Added to __LINE__ at the calls below that report under the caller's module name.
constexpr int kSite = 95000;

const run_name* entry(const std::vector<run_name>& v, int k) {
  // The k >= 1 test comes before the cast, which would turn a negative k into a huge index. Entry
  // 0 is only a placeholder, so k = 0 gives nullptr like a k past the end.
  return k >= 1 && static_cast<size_t>(k) < v.size() ? &v[k] : nullptr;
}

// Gives the name's raw bytes; shown and numbered escape them for messages.
std::string name_or_number(const std::vector<run_name>& v, int k) {
  const run_name* e = entry(v, k);
  return e && !e->name.empty() ? std::string(e->name) : std::to_string(k);
}

std::string shown(const std::vector<run_name>& v, int k) {
  const run_name* e = entry(v, k);
  if (!e || e->name.empty()) return std::to_string(k);
  std::string s = tqs_shown(e->name);
  if (e->line > 0) s += " (line " + std::to_string(e->line) + ")";
  return s;
}

// The number always comes first; a name without a known line gives "3 (AB)", and a line without a
// name is left out.
std::string numbered(const std::vector<run_name>& v, int k) {
  std::string out = std::to_string(k);
  const run_name* e = entry(v, k);
  if (!e || e->name.empty()) return out;
  out += " (" + tqs_shown(e->name);
  if (e->line > 0) out += ", line " + std::to_string(e->line);
  return out + ")";
}

void write_list(tqs_out& o, const char* title, const std::vector<run_name>& v) {
  // The vector holds one entry more than the count, so an unset vector and one with only entry 0
  // both write 0.
  const int count = v.empty() ? 0 : static_cast<int>(v.size()) - 1;
  tqs_out_str(o, title);
  tqs_out_str(o, " ");
  tqs_out_int(o, count);
  tqs_out_str(o, "\n");
  for (int k = 1; k <= count; ++k) {
    tqs_out_int(o, k);
    tqs_out_str(o, " ");
    tqs_out_int(o, v[k].line);
    tqs_out_str(o, " ");
    const std::string_view name = v[k].name;
    // Reserves four characters per byte of the name plus three: a name of 5 bytes needs 23 free.
    // Otherwise the text is built apart and tqs_out_write spills the buffer.
    if (4 * name.size() + 3 <= static_cast<size_t>(o.end - o.at)) {  // straight into the buffer
      o.at += tqs_file_text_to(o.at, name);
      *o.at++ = '\n';
      continue;
    }
    const std::string text = tqs_file_text(std::string(name));
    tqs_out_write(o, text.data(), text.size());
    tqs_out_str(o, "\n");
  }
}

// Reads "<title> <count>" and count entries into v, their names written
// from *text on (the names are never longer than the words that hold
// them); false with why.
bool read_list(tqs_scanner& sc, const char* title, int count, std::vector<run_name>& v, char** text,
               std::string& why) {
  std::string word, name;
  int n = 0;
  // With the limit of 16 a longer word arrives cut to 17 characters, which still cannot equal
  // either title.
  if (!tqs_scan_word(sc, &word, 16) || word != title || !tqs_scan_int(sc, &n)) {
    why = std::string("'") + title + " <count>' is expected";
    return false;
  }
  // Checked before the assign, so the allocation follows the caller's count and not a number from
  // the file.
  if (n != count) {
    why = std::string(title) + " " + std::to_string(n) + " where G has " + std::to_string(count);
    return false;
  }
  v.assign(static_cast<size_t>(count) + 1, run_name());
  for (int k = 1; k <= count; ++k) {
    int number = 0;
    if (!tqs_scan_int(sc, &number) || number != k || !tqs_scan_int(sc, &v[k].line) ||
        v[k].line < 0 || !tqs_scan_word(sc, &word) || !tqs_file_text_read(word, &name)) {
      why = std::string("entry ") + std::to_string(k) + " of the " + title +
            " is not '<number> <line> \"<name>\"'";
      return false;
    }
    // The view must point into the block, since name is overwritten by the next entry.
    std::memcpy(*text, name.data(), name.size());
    v[k].name = std::string_view(*text, name.size());
    *text += name.size();
  }
  return true;
}
}  // namespace

std::string run_names::point_name(int k) const { return name_or_number(points, k); }
std::string run_names::curve_name(int k) const { return name_or_number(curves, k); }
int run_names::point_line(int k) const {
  const run_name* e = entry(points, k);
  return e ? e->line : 0;
}
int run_names::curve_line(int k) const {
  const run_name* e = entry(curves, k);
  return e ? e->line : 0;
}

std::string_view tqs_keep_name(run_names& n, std::string_view name) {
  std::shared_ptr<char[]> block(new char[name.size() + 1]);
  std::memcpy(block.get(), name.data(), name.size());
  // Without this reference the block would be freed on return and the view would dangle.
  n.kept.push_back(block);
  return std::string_view(block.get(), name.size());
}

std::string shown_point(const run_names& n, int k) { return shown(n.points, k); }
std::string shown_curve(const run_names& n, int k) { return shown(n.curves, k); }
std::string numbered_point(const run_names& n, int k) { return numbered(n.points, k); }
std::string numbered_curve(const run_names& n, int k) { return numbered(n.curves, k); }

void write_names(tqw& w, FILE* f, const run_names& n) {
  tqs_out o = tqs_out_open(w, f);
  write_list(o, "points", n.points);
  write_list(o, "curves", n.curves);
  TQ_OUT_FLUSH(w, o);
}

bool read_names(tqw& w, FILE* f, int np, int nsplines, run_names& n, std::string& why) {
  n = run_names();
  tqs_scanner sc;
  // Here why stays empty: the failure is reported through w, and the caller looks at the status
  // first.
  if (!tqs_scan_load(w, f, sc)) return false;
  run_names read;
  // the names in one block: all of them together are shorter than the file
  std::shared_ptr<char[]> block(new char[sc.size + 1]);
  // The views in read point into this block; moving read into n moves the reference along, so they
  // stay valid after the scanner's text is gone.
  read.kept.push_back(block);
  char* text = block.get();
  if (!read_list(sc, "points", np, read.points, &text, why) ||
      !read_list(sc, "curves", nsplines, read.curves, &text, why))
    return false;
  std::string word;
  if (tqs_scan_word(sc, &word, 16)) {
    why = "'" + tqs_shown(word) + "' follows the last curve";
    return false;
  }
  read.present = true;
  // Reached only after every check, so a failed read leaves n empty, never half filled.
  n = std::move(read);
  return true;
}

void tqs_read_run_names(tqw& w, const char* module, const g_data& g, run_names& n) {
  n = run_names();
  if (!tqs_part_exists(w, 0, "names")) return;
  std::string name;
  FILE* f = tqs_open_part(w, module, kSite + __LINE__, "r", 0, "names", &name);
  if (f == nullptr) return;
  // Clears any cut noted earlier on this thread, so the check after reading concerns this file
  // alone.
  tqs_input_was_cut();
  std::string why;
  const bool ok = read_names(w, f, g.np, g.nsplines, n, why);
  std::fclose(f);
  // Tested before ok, because a cut file reads as zeros and could otherwise pass for a mere
  // mismatch.
  if (!tqs_check_input_whole(w, module, kSite + __LINE__) || w.status) {
    n = run_names();
    return;
  }
  if (!ok) {
    std::string g_name;
    tqs_part_name(w, 0, "g", g_name);  // it fits: the names file's name did
    tqs_log(w, "Warning: %s does not match %s (%s); its names are not used\n", name.c_str(),
            g_name.c_str(), why.c_str());
  }
}
