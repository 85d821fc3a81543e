/*
 * Common ground for the fuzz targets: it turns input bytes into files, sets up a fresh workspace,
 * compares what was written with what was read back, and checks the counts and ranges of G, size
 * maps and curve meshes. A broken rule ends in fuzz_fail, which aborts the process. The folder
 * functions take and restore snapshots of a private folder, and the folders made here are removed
 * at normal exit.
 */
#include "fuzz_support.h"

#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

// Aborting is what makes the fuzzer record the input as a failure. It also skips the exit
// handlers, so private folders stay on disk after a broken rule.
void fuzz_fail(const tqw& w, const char* file, int line, const char* cond, const char* what) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\nstatus %d: %s\n", file, line, what, cond,
               w.status, w.text);
  std::abort();
}

namespace {
// An anonymous file in memory, gone once its stream is closed. The stream owns the descriptor
// after fdopen succeeds; when fdopen fails it must be closed here.
FILE* memory_file() {
  const int fd = memfd_create("tq2d-fuzz", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "w+");
  if (f == nullptr) close(fd);
  return f;
}
}  // namespace

// Returns a stream placed at the first byte, which the caller must close, or null on failure.
// Empty input gives an empty file, not null.
FILE* fuzz_file(const uint8_t* data, size_t size) {
  FILE* f = memory_file();
  if (f == nullptr) return nullptr;
  if (size > 0 && std::fwrite(data, 1, size, f) != size) {
    std::fclose(f);
    return nullptr;
  }
  std::fflush(f);
  std::rewind(f);
  return f;
}

FILE* fuzz_scratch_file() { return memory_file(); }

// One sink, opened at the first call and shared by all later ones, so callers must not close it.
FILE* fuzz_log() {
  static FILE* sink = std::fopen("/dev/null", "w");
  return sink;
}

void fuzz_workspace(tqw& w, tq_dialect dialect, FILE* log) {
  // Comes first: it wipes what an earlier input left, and would also wipe the fields set below.
  w = tqw();
  w.dialect = dialect;
  w.log = log;
  std::snprintf(w.directory, sizeof w.directory, "%s", "./");
  init_env(w);
}

// Compares numbers exactly, with no tolerance, so a written coordinate must read back to the same
// value. The counts come first because the loops use a's counts to index both.
bool same_g(const g_data& a, const g_data& b) {
  if (a.np != b.np || a.nimposes != b.nimposes || a.nextremites != b.nextremites ||
      a.ninterior != b.ninterior || a.nsplines != b.nsplines || a.ndomaines != b.ndomaines)
    return false;
  for (int k = 0; k < 2 * a.np; ++k)
    if (a.coor[k] != b.coor[k]) return false;
  for (int i = 1; i <= a.nimposes; ++i)
    if (a.imposes[i].point != b.imposes[i].point ||
        a.imposes[i].reference != b.imposes[i].reference)
      return false;
  for (int i = 1; i <= a.nextremites; ++i)
    if (a.extremites[i].point != b.extremites[i].point ||
        a.extremites[i].reference != b.extremites[i].reference)
      return false;
  for (int i = 1; i <= a.nsplines; ++i) {
    const g_spline& s = a.splines[i];
    const g_spline& t = b.splines[i];
    if (s.count != t.count || s.reference != t.reference) return false;
    for (int j = 1; j <= s.count; ++j)
      if (s.points[j] != t.points[j]) return false;
  }
  for (int i = 1; i <= a.ndomaines; ++i)
    if (a.domaines[i].curve != b.domaines[i].curve ||
        a.domaines[i].orientation != b.domaines[i].orientation ||
        a.domaines[i].reference != b.domaines[i].reference)
      return false;
  return true;
}

// Compares the whole vectors, lengths and slot 0 included.
bool same_h(const h_data& a, const h_data& b) {
  return a.np == b.np && a.imax_carte == b.imax_carte && a.carte == b.carte;
}

// The coordinates, tangents and per-curve lists are compared as whole vectors, so a differing
// length counts as a difference too.
bool same_mc(const mc_data& a, const mc_data& b) {
  if (a.kind != b.kind || a.np != b.np || a.nimposes != b.nimposes ||
      a.nextremites != b.nextremites || a.ninterior != b.ninterior || a.nsplines != b.nsplines ||
      a.xmin != b.xmin || a.ymin != b.ymin || a.xmax != b.xmax || a.ymax != b.ymax ||
      a.coor != b.coor || a.ntgvectors != b.ntgvectors || a.tgvectors != b.tgvectors)
    return false;
  for (int i = 1; i <= a.nsplines; ++i) {
    const mc_spline& s = a.splines[i];
    const mc_spline& t = b.splines[i];
    if (s.count != t.count || s.points != t.points || s.abscisses != t.abscisses) return false;
  }
  return true;
}

namespace {
bool all_finite(const std::vector<double>& v, size_t from, size_t n) {
  // The length is tested before any value is read: from 1 with 3 values needs at least 4 elements.
  // A short vector counts as a failure.
  if (v.size() < from + n) return false;
  return tqs_first_not_finite(v.data() + from, static_cast<long long>(n)) < 0;
}
}  // namespace

// The order matters: counts, then list sizes, then the entries, since each step indexes by what
// the one before has proved.
void check_g(const tqw& w, const g_data& g) {
  FUZZ_CHECK(w, g.np >= 0 && g.nimposes >= 0 && g.nextremites >= 0 && g.ninterior >= 0,
             "G counts are not negative");
  // Starting from 0LL makes the sum 64-bit, so large counts cannot overflow int and match by
  // accident.
  FUZZ_CHECK(w, static_cast<long long>(g.np) == 0LL + g.nimposes + g.nextremites + g.ninterior,
             "G points are imposed, end and other points");
  FUZZ_CHECK(w, all_finite(g.coor, 0, 2 * static_cast<size_t>(g.np)),
             "G holds its coordinates, all finite");
  // Strictly greater, because the lists are used from index 1: 3 curves need 4 slots.
  FUZZ_CHECK(w,
             g.imposes.size() > static_cast<size_t>(g.nimposes) &&
                 g.extremites.size() > static_cast<size_t>(g.nextremites) &&
                 g.splines.size() > static_cast<size_t>(g.nsplines) &&
                 g.domaines.size() > static_cast<size_t>(g.ndomaines),
             "G holds its lists");
  for (int i = 1; i <= g.nimposes; ++i)
    FUZZ_CHECK(w, g.imposes[i].point >= 1 && g.imposes[i].point <= g.np, "imposed point in range");
  for (int i = 1; i <= g.nextremites; ++i)
    FUZZ_CHECK(w, g.extremites[i].point >= 1 && g.extremites[i].point <= g.np,
               "end point in range");
  for (int i = 1; i <= g.nsplines; ++i) {
    const g_spline& s = g.splines[i];
    FUZZ_CHECK(w, s.count >= 0 && s.points.size() > static_cast<size_t>(s.count),
               "curve holds its points");
    // 0 is accepted as a curve point here, unlike in a curve mesh, where nodes start at 1.
    for (int j = 1; j <= s.count; ++j)
      FUZZ_CHECK(w, s.points[j] >= 0 && s.points[j] <= g.np, "curve point in range");
  }
  for (int i = 1; i <= g.ndomaines; ++i)
    FUZZ_CHECK(w, g.domaines[i].curve >= 1 && g.domaines[i].curve <= g.nsplines,
               "subdomain curve in range");
}

void check_h(const tqw& w, const h_data& h) {
  FUZZ_CHECK(w, h.imax_carte == 1 || h.imax_carte == 3, "size map kind");
  FUZZ_CHECK(w, h.np >= 0, "size map count");
  // An isotropic map holds one value per point from index 1; a metric map holds three per point
  // from index 0. So 4 points need 5 slots in the first case and 12 in the second.
  const size_t first = h.isotropic() ? 1 : 0;
  FUZZ_CHECK(w, all_finite(h.carte, first, static_cast<size_t>(h.imax_carte) * h.np),
             "size map holds its values, all finite");
}

// Tests each curve's size before its nodes are indexed, and adds up inner nodes on the way for the
// final comparison with ninterior.
void check_mc(const tqw& w, const mc_data& c) {
  FUZZ_CHECK(w, c.kind != nullptr, "element kind known");
  FUZZ_CHECK(w,
             c.np >= 0 && c.nimposes >= 0 && c.nextremites >= 0 && c.ninterior >= 0 &&
                 c.nsplines >= 0 && c.ntgvectors >= 0,
             "curve mesh counts are not negative");
  FUZZ_CHECK(w, static_cast<long long>(c.np) == 0LL + c.nimposes + c.nextremites + c.ninterior,
             "nodes are imposed, end and interior nodes");
  const double box[4] = {c.xmin, c.ymin, c.xmax, c.ymax};
  FUZZ_CHECK(w, tqs_first_not_finite(box, 4) < 0, "bounding box finite");
  FUZZ_CHECK(w, all_finite(c.coor, 0, 2 * static_cast<size_t>(c.np)), "coordinates finite");
  FUZZ_CHECK(w, all_finite(c.tgvectors, 0, 4 * static_cast<size_t>(c.ntgvectors)),
             "tangent vectors finite");
  // A mesh without curves may have an empty list, without even the unused slot 0.
  FUZZ_CHECK(w, c.splines.size() > static_cast<size_t>(c.nsplines) || c.nsplines == 0,
             "curve mesh holds its curves");
  long long inner = 0;
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& s = c.splines[i];
    FUZZ_CHECK(w,
               s.count >= 2 && s.points.size() > static_cast<size_t>(s.count) &&
                   all_finite(s.abscisses, 1, static_cast<size_t>(s.count)),
               "curve holds its nodes and abscissae");
    for (int j = 1; j <= s.count; ++j)
      FUZZ_CHECK(w, s.points[j] >= 1 && s.points[j] <= c.np, "curve node in range");
    // Ends must lie in the block just after the imposed points: with 2 imposed points and 4 ends,
    // nodes 3 to 6.
    const int ends[2] = {s.points[1], s.points[s.count]};
    for (int e : ends)
      FUZZ_CHECK(w, e > c.nimposes && e <= c.nimposes + c.nextremites, "curve end is an end node");
    // A curve of 5 nodes adds 3. The two ends are left out, as they are counted among the end
    // nodes.
    inner += s.count - 2;
  }
  // Without a supplement every node counts as interior and there are no curves.
  const bool supplement = c.nsplines > 0 || c.ninterior == 0;
  if (supplement)
    FUZZ_CHECK(w, inner == c.ninterior, "interior nodes are the curves' inner nodes");
  else
    FUZZ_CHECK(w, c.nimposes == 0 && c.nextremites == 0, "no supplement: interior nodes only");
}

// Maps each entry's name to its bytes, hidden files included. A folder that cannot be opened gives
// an empty map, the same as an empty folder.
fuzz_folder read_folder(const std::string& dir) {
  fuzz_folder files;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return files;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The name is entered even when no bytes could be read, which lets remove_tree find subfolders
    // too.
    files[name] = bytes.str();
  }
  closedir(d);
  return files;
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Works in two passes: the first removes files that are new or changed, the second writes those
// now missing. A changed file is thus removed and written afresh, while an unchanged one is not
// touched.
void restore_folder(const std::string& dir, const fuzz_folder& files) {
  for (const auto& entry : read_folder(dir))
    if (files.count(entry.first) == 0 || files.at(entry.first) != entry.second)
      std::remove((dir + "/" + entry.first).c_str());
  // The folder must be read again, since the first pass has just removed files that the old
  // listing still names.
  const fuzz_folder now = read_folder(dir);
  for (const auto& entry : files)
    if (now.count(entry.first) == 0) write_bytes(dir + "/" + entry.first, entry.second);
}

namespace {
std::vector<std::string>& folders_to_remove() {
  static std::vector<std::string> folders;
  return folders;
}

// Empties the folder depth first, because rmdir only removes an empty one.
void remove_tree(const std::string& dir) {
  for (const auto& entry : read_folder(dir)) {
    const std::string path = dir + "/" + entry.first;
    struct stat st;
    // lstat does not follow links, so a link to a folder is removed as a link and the folder
    // behind it is left alone.
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      remove_tree(path);
    else
      std::remove(path.c_str());
  }
  rmdir(dir.c_str());
}

void remove_folders() {
  for (const std::string& dir : folders_to_remove()) remove_tree(dir);
}
}  // namespace

std::string fuzz_private_folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tq2d-fuzz-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable buffer ending in a null
  // byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  // Registered once, while the list is still empty. The call to folders_to_remove also builds the
  // static list before atexit runs; exit works in reverse order, so the handler still finds the
  // list alive.
  if (folders_to_remove().empty()) std::atexit(remove_folders);
  folders_to_remove().push_back(name.data());
  return name.data();
}
