// The outputs of a run: temporary files, the lock of the part, the renames
// that give the outputs their names together, the manifest and the
// clean-up of temporaries on a signal or after a process that died.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "context.h"
#include "numbers.h"
#include "outputs.h"

namespace {
constexpr const char* kModule = "tqshare";
constexpr int kSite = 130000;

// ---------------------------------------------------------------------------
// Temporaries a signal removes. The names are copied here when the files
// are made, so that the handler only walks an array and calls unlink.
// ---------------------------------------------------------------------------
constexpr int kSlots = 64;
constexpr int kSlotChars = 4096;
char g_slot_names[kSlots][kSlotChars];
volatile sig_atomic_t g_slot_used[kSlots];

void remember(const std::string& name) {
  if (name.size() >= kSlotChars) return;
  for (int i = 0; i < kSlots; ++i) {
    if (g_slot_used[i]) continue;
    std::memcpy(g_slot_names[i], name.c_str(), name.size() + 1);
    g_slot_used[i] = 1;
    return;
  }
}

void forget(const std::string& name) {
  for (int i = 0; i < kSlots; ++i)
    if (g_slot_used[i] && name == g_slot_names[i]) g_slot_used[i] = 0;
}

extern "C" void remove_temporaries_and_end(int sig) {
  const int saved = errno;
  for (int i = 0; i < kSlots; ++i)
    if (g_slot_used[i]) unlink(g_slot_names[i]);
  errno = saved;
  std::signal(sig, SIG_DFL);
  std::raise(sig);  // delivered with its usual action when the handler returns
}

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds SIGINT, SIGTERM and SIGHUP back while the outputs take their names:
// a signal then ends the run before or after the renames, never between.
struct signals_held {
  sigset_t before;
  signals_held() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : kCleanedSignals) sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &before);
  }
  ~signals_held() { sigprocmask(SIG_SETMASK, &before, nullptr); }
};

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------
// A 64-bit hash of bytes, eight at a time (little-endian words), then the
// tail; the same on every machine.
// The 8 bytes at p as a little-endian word.
unsigned long long load_word(const unsigned char* p) {
  unsigned long long v = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::memcpy(&v, p, 8);  // one load
#else
  for (int k = 7; k >= 0; --k) v = (v << 8) | p[k];
#endif
  return v;
}

struct hasher {
  unsigned long long h = TQS_HASH_START;
  void word(unsigned long long v) {
    h = (h ^ v) * 0x9e3779b97f4a7c15ULL;
    h ^= h >> 29;
  }
  void bytes(const unsigned char* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      word(load_word(p + i));
    }
    unsigned long long tail = 0;
    for (size_t k = n; k > i; --k) tail = (tail << 8) | p[k - 1];
    word(tail ^ (static_cast<unsigned long long>(n - i) << 56));
  }
  unsigned long long finish(long long total) {
    word(static_cast<unsigned long long>(total));
    h ^= h >> 32;
    return h;
  }
};

}  // namespace

namespace {
// A file read in pieces of 1 MiB for its identity.
struct identity_reader {
  static constexpr size_t kCapacity = 1 << 20;
  int fd = -1;
  std::unique_ptr<unsigned char[]> buf{new unsigned char[kCapacity]};  // not zero-filled
  size_t filled = 0;  // bytes of buf not hashed yet
  bool end = false;   // the file has no more bytes
  hasher h;
  long long total = 0;

  ~identity_reader() {
    const int saved = errno;  // the reason of a failure stays
    if (fd >= 0) close(fd);
    errno = saved;
  }
  // Tops buf up from the file as far as it goes; false on a failed read.
  bool fill() {
    while (!end && filled < kCapacity) {
      const ssize_t n = read(fd, buf.get() + filled, kCapacity - filled);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) end = true;
      total += n;
      filled += static_cast<size_t>(n);
    }
    return true;
  }
  // Hashes the whole words of buf from word `from` on and keeps the bytes
  // past them for the next piece.
  void finish_piece(size_t from) {
    const size_t whole = filled - filled % 8;
    for (size_t i = 8 * from; i < whole; i += 8) h.word(load_word(buf.get() + i));
    std::memmove(buf.get(), buf.get() + whole, filled - whole);
    filled -= whole;
  }
};

// The identities of n files (1 or 2), read side by side: the hash of a file
// is a chain of steps each waiting for the last, so two files hashed in one
// loop take the time of the longer. False when a file cannot be read (errno
// tells why).
bool file_identities(const char* const* names, int n, long long* bytes, unsigned long long* hash) {
  identity_reader r[2];
  for (int k = 0; k < n; ++k) {
    r[k].fd = open(names[k], O_RDONLY | O_CLOEXEC);
    if (r[k].fd < 0) return false;
  }
  for (;;) {
    bool more = false;
    for (int k = 0; k < n; ++k) {
      if (!r[k].fill()) return false;
      more = more || r[k].filled >= 8;
    }
    if (!more) break;
    size_t common = 0;  // whole words of both files hashed side by side
    if (n == 2) {
      common = std::min(r[0].filled, r[1].filled) / 8;
      const unsigned char* a = r[0].buf.get();
      const unsigned char* b = r[1].buf.get();
      for (size_t i = 0; i < 8 * common; i += 8) {
        r[0].h.word(load_word(a + i));
        r[1].h.word(load_word(b + i));
      }
    }
    for (int k = 0; k < n; ++k) r[k].finish_piece(common);
  }
  for (int k = 0; k < n; ++k) {
    r[k].h.bytes(r[k].buf.get(), r[k].filled);
    bytes[k] = r[k].total;
    hash[k] = r[k].h.finish(r[k].total);
  }
  return true;
}
}  // namespace

void tqs_output_hash_add(tqs_output_hash& s, const void* data, size_t n) {
  // whole words as soon as they are complete, the last bytes at the end, so
  // that the hash equals hasher::bytes over the whole text
  const unsigned char* p = static_cast<const unsigned char*>(data);
  hasher h;
  h.h = s.h;
  s.total += static_cast<long long>(n);
  if (s.ntail > 0) {
    const size_t k = std::min(8 - s.ntail, n);
    std::memcpy(s.tail + s.ntail, p, k);
    s.ntail += k;
    p += k;
    n -= k;
    if (s.ntail < 8) return;
    h.word(load_word(s.tail));
    s.ntail = 0;
  }
  const size_t whole = n - n % 8;
  for (size_t i = 0; i < whole; i += 8) h.word(load_word(p + i));
  s.ntail = n - whole;
  std::memcpy(s.tail, p + whole, s.ntail);
  s.h = h.h;
}

unsigned long long tqs_output_hash_finish(tqs_output_hash& s) {
  hasher h;
  h.h = s.h;
  h.bytes(s.tail, s.ntail);
  return h.finish(s.total);
}

namespace {
std::string folder_of(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string base_of(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Eight hex digits that tell which output a temporary belongs to.
std::string tag_of(const std::string& name) {
  hasher h;
  const std::string base = base_of(name);
  h.bytes(reinterpret_cast<const unsigned char*>(base.data()), base.size());
  char tag[24];
  tqs_format_identity(tag, 0, h.finish(0));
  return std::string(tag + 2 + 8);  // the last eight digits of "0 <16 digits>"
}

// The start of the temporary names of an output: ".tq-<tag>-".
std::string temporary_stem(const std::string& name) {
  return folder_of(name) + ".tq-" + tag_of(name) + "-";
}

// Twelve random hex digits.
std::string random_part() {
  unsigned char r[6] = {};
  if (getrandom(r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
    // no random source: the clock and the stack address still vary
    unsigned long long v =
        static_cast<unsigned long long>(clock()) ^ reinterpret_cast<unsigned long long>(&r);
    std::memcpy(r, &v, sizeof r);
  }
  std::string s;
  for (unsigned char c : r) {
    s += "0123456789abcdef"[c >> 4];
    s += "0123456789abcdef"[c & 15];
  }
  return s;
}

// Makes a new temporary file for the output name, exclusively, under a name
// nobody can guess: "<folder>.tq-<tag>-<pid>-<random>.tmp", short whatever
// the length of the name. Returns the descriptor (or -1, errno set) and the
// temporary's name in *temp.
int make_temporary(const std::string& name, mode_t mode, std::string* temp) {
  const std::string stem = temporary_stem(name) + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    *temp = stem + random_part() + ".tmp";
    const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A hard link of an existing output under a temporary name, kept until the
// new outputs have their names so that a failed rename can put it back.
std::string keep_old(const std::string& name) {
  const std::string stem = temporary_stem(name) + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string backup = stem + random_part() + ".tmp";
    if (link(name.c_str(), backup.c_str()) == 0) return backup;
    if (errno != EEXIST) break;
  }
  return std::string();
}

// Removes the temporaries of an output that a process which no longer runs
// left behind (a kill, a power cut), and logs each.
void remove_stale_temporaries(tqw& w, const std::string& name) {
  const std::string folder = folder_of(name);
  const std::string start = ".tq-" + tag_of(name) + "-";
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (d == nullptr) return;
  std::vector<std::pair<std::string, int>> stale;
  while (dirent* e = readdir(d)) {
    const char* n = e->d_name;
    const size_t length = std::strlen(n);
    if (std::strncmp(n, start.c_str(), start.size()) != 0 || length < start.size() + 4 ||
        std::strcmp(n + length - 4, ".tmp") != 0)
      continue;
    int pid = 0;
    const char* end = nullptr;
    const char* digits = n + start.size();
    if (!tqs_parse_int_range(digits, n + length, &pid, &end) || *end != '-' || pid <= 0 ||
        *digits == '-' || *digits == '+' || *digits == ' ')
      continue;
    if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    stale.emplace_back(folder + n, pid);
  }
  closedir(d);
  for (const std::pair<std::string, int>& s : stale)
    if (unlink(s.first.c_str()) == 0)
      tqs_log(w, "removed %s, a temporary file of %s left by process %d, which no longer runs\n",
              s.first.c_str(), name.c_str(), s.second);
}

// ---------------------------------------------------------------------------
// The stream of an output: what is written goes to the file and is hashed
// on its way; the close records the size and hash in the run's entry of
// that output (outputs_written), which the manifest lists.
// ---------------------------------------------------------------------------
struct output_stream {
  int fd;
  tqw* w;
  size_t entry;  // the output's entry in w->outputs and w->outputs_written
  tqs_output_hash hash;
};

// Writes the n bytes at buf as write(2) does until they are all written;
// fewer on a failure, with errno telling why (the stream then reports it).
ssize_t output_stream_write(void* cookie, const char* buf, size_t n) {
  output_stream* s = static_cast<output_stream*>(cookie);
  size_t done = 0;
  while (done < n) {
    const ssize_t k = write(s->fd, buf + done, n - done);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    done += static_cast<size_t>(k);
  }
  const int saved = errno;
  tqs_output_hash_add(s->hash, buf, done);  // the bytes in the file
  errno = saved;
  return done == 0 && n > 0 ? -1 : static_cast<ssize_t>(done);
}

int output_stream_close(void* cookie) {
  output_stream* s = static_cast<output_stream*>(cookie);
  const int closed = close(s->fd);
  const int saved = errno;
  if (s->entry < s->w->outputs_written.size()) {
    tqs_written& o = s->w->outputs_written[s->entry];
    o.bytes = s->hash.total;
    o.hash = tqs_output_hash_finish(s->hash);
    o.whole = true;
  }
  delete s;
  errno = saved;
  return closed;
}

// A stream that writes fd and hashes what it writes for entry of w's
// outputs; nullptr (errno set) when it cannot be made, fd then still open.
FILE* open_output_stream(tqw& w, int fd, size_t entry) {
  output_stream* s = new output_stream{fd, &w, entry, tqs_output_hash()};
  cookie_io_functions_t io = {};
  io.write = output_stream_write;
  io.close = output_stream_close;
  FILE* f = fopencookie(s, "w", io);
  if (f == nullptr) delete s;
  return f;
}

// ---------------------------------------------------------------------------
// The lock of a part and iteration
// ---------------------------------------------------------------------------
// Takes the lock of the run's part and iteration (the stem of its names):
// a second run waits until the first has finished. The lock file is removed
// by the run that holds it; a run that locked a file removed meanwhile
// starts again.
void take_lock(tqw& w, const std::string& stem) {
  const std::string lock = temporary_stem(stem) + "lock";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;  // a folder that cannot be written: the outputs will say so
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (attempt == 0)
        tqs_log(w, "waiting for another run writing %s.* in this folder to finish\n", stem.c_str());
      if (w.log) std::fflush(w.log);
      if (flock(fd, LOCK_EX) != 0) {
        close(fd);
        return;
      }
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && stat(lock.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      w.outputs_lock = fd;
      w.outputs_lock_name = lock;
      remember(lock);
      return;
    }
    close(fd);  // the file was removed by the run that held it: lock the new one
  }
}

void release_lock(tqw& w) {
  if (w.outputs_lock < 0) return;
  unlink(w.outputs_lock_name.c_str());
  forget(w.outputs_lock_name);
  close(w.outputs_lock);
  w.outputs_lock = -1;
  w.outputs_lock_name.clear();
}

// ---------------------------------------------------------------------------
// The manifest
// ---------------------------------------------------------------------------
constexpr size_t kManifestCap = 1 << 20;  // a longer manifest is not one of ours
constexpr const char* kManifestHeader =
    "# the outputs of the last run of each program: name, bytes, hash\n";

// The lines of a manifest (none when it is missing or unreadable).
std::vector<std::string> manifest_lines(const std::string& manifest) {
  std::vector<std::string> lines;
  FILE* f = std::fopen(manifest.c_str(), "r");
  if (f == nullptr) return lines;
  // room for what the file holds now and one byte more, so that a longer
  // manifest shows; what is read is then all there is to fill
  struct stat st;
  const size_t room = fstat(fileno(f), &st) == 0 && st.st_size >= 0
                          ? std::min(static_cast<size_t>(st.st_size), kManifestCap) + 1
                          : kManifestCap + 1;
  std::string text(room, '\0');
  text.resize(std::fread(&text[0], 1, text.size(), f));
  std::fclose(f);
  if (text.size() > kManifestCap) return lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end > at && text[at] != '#') lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The line of a file in a manifest: "<name> <bytes> <hash>".
std::string identity_text(const std::string& listed_as, long long bytes, unsigned long long hash) {
  char identity[48];
  tqs_format_identity(identity, bytes, hash);
  return listed_as + " " + identity;
}
bool identity_line(const std::string& file, const std::string& listed_as, std::string* line) {
  long long bytes = 0;
  unsigned long long hash = 0;
  if (!tqs_file_identity(file.c_str(), &bytes, &hash)) return false;
  *line = identity_text(listed_as, bytes, hash);
  return true;
}

const std::string* listed(const std::vector<std::string>& lines, const std::string& base) {
  for (const std::string& l : lines)
    if (l.size() > base.size() && l.compare(0, base.size(), base) == 0 && l[base.size()] == ' ')
      return &l;
  return nullptr;
}

// Writes the new manifest under a temporary name and adds it to the run's
// outputs, last: the lines of the outputs of this run replace theirs, the
// other lines stay.
void write_manifest(tqw& w) {
  const std::string manifest = w.outputs_stem + ".manifest";
  if (base_of(manifest).size() > NAME_MAX) return;  // outputs whose names just fit go without
  std::vector<std::string> lines;
  std::vector<std::string> ours;
  for (size_t k = 0; k < w.outputs.size(); ++k) {
    const std::pair<std::string, std::string>& o = w.outputs[k];
    std::string line;
    if (k < w.outputs_written.size() && w.outputs_written[k].whole) {
      const tqs_written& written = w.outputs_written[k];
      char identity[48];
      tqs_format_identity(identity, written.bytes, written.hash);
      line = base_of(o.second) + " " + identity;
    } else if (!identity_line(o.first, base_of(o.second), &line)) {  // a stream still open
      TQ_RAISE(w, TQ_FILE, "read failed: filename %s: %s\n", o.first.c_str(), std::strerror(errno));
      return;
    }
    lines.push_back(line);
    ours.push_back(base_of(o.second));
  }
  for (const std::string& l : manifest_lines(manifest)) {
    const std::string base = l.substr(0, l.find(' '));
    if (std::find(ours.begin(), ours.end(), base) == ours.end()) lines.push_back(l);
  }
  std::sort(lines.begin(), lines.end());
  std::string text = kManifestHeader;
  for (const std::string& l : lines) text += l + "\n";
  struct stat st;
  const mode_t mode = stat(manifest.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0666;
  std::string temp;
  const int fd = make_temporary(manifest, 0666, &temp);
  if (fd < 0) {
    TQ_RAISE(w, TQ_FILE, "fopen failed: filename %s (mode w): %s\n", manifest.c_str(),
             std::strerror(errno));
    return;
  }
  remember(temp);
  w.outputs.emplace_back(temp, manifest);
  w.outputs_written.emplace_back();
  if (stat(manifest.c_str(), &st) == 0) fchmod(fd, mode);
  ssize_t written = 0;
  while (written >= 0 && static_cast<size_t>(written) < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - static_cast<size_t>(written));
    if (n < 0 && errno == EINTR) continue;
    written = n < 0 ? -1 : written + n;
  }
  const int write_errno = errno;
  if (close(fd) != 0 || written < 0)
    TQ_RAISE(w, TQ_FILE, "write failed: filename %s: %s\n", manifest.c_str(),
             std::strerror(written < 0 ? write_errno : errno));
}

// Whether every output can take its name: the folder takes new names, and
// no name is held by a folder or, in a folder where only owners may remove
// names (sticky), by another user's file. Raises the failed rename first.
bool renames_can_succeed(tqw& w) {
  const uid_t me = geteuid();
  for (const std::pair<std::string, std::string>& o : w.outputs) {
    const std::string folder = folder_of(o.second);
    const char* f = folder.empty() ? "." : folder.c_str();
    int reason = 0;
    struct stat dir, old;
    if (access(f, W_OK | X_OK) != 0) {
      reason = errno;
    } else if (lstat(o.second.c_str(), &old) == 0) {
      if (S_ISDIR(old.st_mode))
        reason = EISDIR;
      else if (stat(f, &dir) == 0 && (dir.st_mode & S_ISVTX) && me != 0 && old.st_uid != me &&
               dir.st_uid != me)
        reason = EPERM;
    }
    if (reason != 0) {
      TQ_RAISE(w, TQ_FILE, "rename failed: %s to %s (%s)\n", o.first.c_str(), o.second.c_str(),
               std::strerror(reason));
      return false;
    }
  }
  return true;
}

// Gives every output its name, the manifest last. When a rename fails, the
// outputs renamed before it are put back as they were (or removed when
// they are new) and the run fails.
void rename_all(tqw& w) {
  std::vector<std::string> backups(w.outputs.size());
  std::vector<bool> existed(w.outputs.size(), false);
  for (size_t k = 0; k < w.outputs.size(); ++k) {
    struct stat st;
    existed[k] = lstat(w.outputs[k].second.c_str(), &st) == 0;
    if (existed[k]) backups[k] = keep_old(w.outputs[k].second);
    if (!backups[k].empty()) remember(backups[k]);
  }
  {
    signals_held held;
    size_t done = 0;
    for (; done < w.outputs.size(); ++done) {
      const std::pair<std::string, std::string>& o = w.outputs[done];
      if (std::rename(o.first.c_str(), o.second.c_str()) != 0) {
        TQ_RAISE(w, TQ_FILE, "rename failed: %s to %s (%s)\n", o.first.c_str(), o.second.c_str(),
                 std::strerror(errno));
        break;
      }
    }
    if (w.status != 0) {
      for (size_t k = 0; k < done; ++k) {
        if (!backups[k].empty() &&
            std::rename(backups[k].c_str(), w.outputs[k].second.c_str()) == 0)
          backups[k].clear();
        else if (!existed[k])
          unlink(w.outputs[k].second.c_str());
      }
    }
    for (size_t k = 0; k < w.outputs.size(); ++k) {
      if (k >= done) unlink(w.outputs[k].first.c_str());
      forget(w.outputs[k].first);
      if (!backups[k].empty()) {
        unlink(backups[k].c_str());
        forget(backups[k]);
      }
    }
  }
}
}  // namespace

void tqs_outputs_setup() {
  static bool done = false;
  if (done) return;
  done = true;
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the file-size limit fails with EFBIG
  for (int s : kCleanedSignals) {
    struct sigaction now;
    if (sigaction(s, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;  // nohup
    struct sigaction a = {};
    a.sa_handler = remove_temporaries_and_end;
    sigemptyset(&a.sa_mask);
    sigaction(s, &a, nullptr);
  }
}

bool tqs_file_identity(const char* name, long long* bytes, unsigned long long* hash) {
  return file_identities(&name, 1, bytes, hash);
}

std::string tqs_manifest_name(tqw& w, int iteration) {
  char kept[sizeof w.filename];
  std::memcpy(kept, w.filename, sizeof kept);
  const std::string name = tqs_compose_part(w, iteration, "manifest") ? w.filename : "";
  std::memcpy(w.filename, kept, sizeof kept);
  return name;
}

void tqs_check_pair(tqw& w, const char* module, int line, int iteration, const char* ext_a,
                    const char* ext_b) {
  const std::string manifest = tqs_manifest_name(w, iteration);
  if (manifest.empty()) return;  // a name too long: no manifest either
  const std::string stem = manifest.substr(0, manifest.size() - std::strlen("manifest"));
  const std::vector<std::string> lines = manifest_lines(manifest);
  const std::string a = stem + ext_a, b = stem + ext_b;
  const std::string* listed_a = listed(lines, base_of(a));
  const std::string* listed_b = listed(lines, base_of(b));
  if (listed_a == nullptr || listed_b == nullptr) return;
  const char* const names[2] = {a.c_str(), b.c_str()};
  long long bytes[2];
  unsigned long long hash[2];
  if (!file_identities(names, 2, bytes, hash)) return;
  const std::string now_a = identity_text(base_of(a), bytes[0], hash[0]);
  const std::string now_b = identity_text(base_of(b), bytes[1], hash[1]);
  if ((now_a == *listed_a) == (now_b == *listed_b)) return;
  tqs_raise(w, module, line, TQ_DATA,
            "%s and %s do not come from one run: %s lists %s as it is and not %s; run the "
            "program that writes them again\n",
            a.c_str(), b.c_str(), manifest.c_str(), base_of(now_a == *listed_a ? a : b).c_str(),
            base_of(now_a == *listed_a ? b : a).c_str());
}

// ---------------------------------------------------------------------------
// Opening and finishing the outputs (declared in context.h)
// ---------------------------------------------------------------------------
FILE* tqs_open_output(tqw& w, const char* module, int line, int iteration, const char* ext) {
  if (!tqs_compose_part(w, iteration, ext)) {
    tqs_raise(w, module, line, TQ_DATA, "file name too long (more than %d characters): %s\n",
              TQ_TEXT_CAP - 1, w.filename);
    return nullptr;
  }
  const std::string name = w.filename;
  if (w.outputs.empty()) {
    w.outputs_stem = name.substr(0, name.size() - std::strlen(ext) - 1);
    take_lock(w, w.outputs_stem);
  }
  tqs_log_open(w, "w");
  remove_stale_temporaries(w, name);
  // An existing output is replaced only where an ordinary open could write
  // it, and the new file keeps its mode; a new one gets the mode an
  // ordinary open gives.
  struct stat st;
  const bool exists = stat(name.c_str(), &st) == 0;
  int reason = 0;
  if (exists && S_ISDIR(st.st_mode))
    reason = EISDIR;
  else if (exists && access(name.c_str(), W_OK) != 0)
    reason = errno;
  FILE* f = nullptr;
  if (reason == 0) {
    std::string temp;
    const int fd = make_temporary(name, 0666, &temp);
    if (fd < 0) {
      reason = errno;
    } else {
      remember(temp);
      w.outputs.emplace_back(temp, name);
      w.outputs_written.emplace_back();
      if (exists) fchmod(fd, st.st_mode & 07777);
      f = open_output_stream(w, fd, w.outputs.size() - 1);
      if (f == nullptr) {
        reason = errno;
        close(fd);
      }
    }
  }
  if (f == nullptr)
    tqs_raise(w, module, line, TQ_FILE, "fopen failed: filename %s (mode w): %s\n", name.c_str(),
              std::strerror(reason));
  return f;
}

namespace {
// One output being written by tqs_write_parts.
struct part_in_writing {
  FILE* f = nullptr;
  std::string opened;          // the messages of its opening, logged in its turn
  tqw run;                     // the writer's workspace: a copy of the run's, naming the file
  int reason = 0;              // errno of a write that failed, for the report of the close
  std::exception_ptr failure;  // what escaped the writer (memory), thrown again in turn
};

// Writes the parts of order from next on, one after the other, until none
// is left. A part opened after one that has failed is not written (the
// failure of the first in the order of opening is the one reported); those
// opened before it are, since one of them may fail first.
void write_parts(const tqs_part_writer* parts, const std::vector<int>& order,
                 std::vector<part_in_writing>& out, std::atomic<int>& next,
                 std::atomic<int>& first_failed) {
  for (int i; (i = next++) < static_cast<int>(order.size());) {
    const int k = order[i];
    if (k > first_failed || k >= static_cast<int>(out.size())) continue;  // failed or not opened
    part_in_writing& p = out[k];
    try {
      parts[k].write(p.run, p.f);
    } catch (...) {
      p.failure = std::current_exception();
    }
    if (std::fflush(p.f) != 0 || std::ferror(p.f)) p.reason = errno != 0 ? errno : EIO;
    if (p.failure || p.reason != 0 || p.run.status != 0) {
      int seen = first_failed;
      while (k < seen && !first_failed.compare_exchange_weak(seen, k)) {
      }
    }
  }
}

// Writes text to w's log.
void put_log(tqw& w, const std::string& text) {
  if (w.log) std::fwrite(text.data(), 1, text.size(), w.log);
}
}  // namespace

bool tqs_write_parts(tqw& w, const char* module, int line, int iteration,
                     const tqs_part_writer* parts, int n) {
  // Opened in order, the messages of each opening after the first kept for
  // its turn; an open that fails leaves the later ones unopened and stands
  // as the error unless a part before it fails.
  std::vector<int> order(static_cast<size_t>(n));  // the parts by rank
  for (int k = 0; k < n; ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [parts](int a, int b) { return parts[a].rank > parts[b].rank; });
  std::vector<part_in_writing> out;
  out.reserve(static_cast<size_t>(n));
  tqw failed_open;
  std::string failed_open_messages;
  for (int k = 0; k < n; ++k) {
    tqs_kept_log opening;
    if (k > 0) opening.keep(w);
    FILE* f = tqs_open_output(w, module, line, iteration, parts[k].ext);
    if (f == nullptr) {
      failed_open_messages = opening.give_back();
      tqs_take_error(failed_open, w);
      w.status = 0;
      break;
    }
    out.emplace_back();
    out.back().f = f;
    out.back().opened = opening.give_back();
    out.back().run = w;  // names the file opened last: this one
    out.back().run.log = nullptr;
  }
  std::atomic<int> next{0};
  std::atomic<int> first_failed{n};
  tqs_beside helper;  // without it, all are written here
  helper.start([&] { write_parts(parts, order, out, next, first_failed); });
  write_parts(parts, order, out, next, first_failed);
  helper.join();
  // Closed in order; the first failure is the error, the others close quietly.
  std::exception_ptr failure;
  for (part_in_writing& p : out) {
    if (w.status != 0 || failure) {
      std::fclose(p.f);
      continue;
    }
    put_log(w, p.opened);
    if (p.failure) {
      failure = p.failure;
      std::fclose(p.f);
      continue;
    }
    if (p.run.status != 0) tqs_take_error(w, p.run);  // the writer's own report
    std::memcpy(w.filename, p.run.filename, sizeof w.filename);
    errno = p.reason;
    tqs_close_written(w, module, line, p.f);
  }
  if (failure) std::rethrow_exception(failure);
  if (w.status == 0 && failed_open.status != 0) {
    put_log(w, failed_open_messages);
    tqs_take_error(w, failed_open);
  }
  return w.status == 0;
}

void tqs_finish_outputs(tqw& w) {
  if (w.status == 0 && !w.outputs.empty()) write_manifest(w);
  if (w.status == 0 && !w.outputs.empty() && renames_can_succeed(w)) rename_all(w);
  if (w.status != 0) {  // nothing of a failed run stays
    for (const std::pair<std::string, std::string>& o : w.outputs) {
      unlink(o.first.c_str());
      forget(o.first);
    }
  }
  w.outputs.clear();
  w.outputs_written.clear();
  w.outputs_stem.clear();
  release_lock(w);
}
