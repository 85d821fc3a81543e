/*
 * Gives tests a temporary working directory, a workspace that logs to memory, and helpers to read,
 * write and compare text. use_dialect resets the workspace and ties it to the log stream, which
 * SetUp does before each test body. run_in_child forks, so a crash in the body ends only the
 * child, and its log returns through a pipe.
 */
#include "test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

log_capture::log_capture() { f_ = open_memstream(&buf_, &size_); }

log_capture::~log_capture() {
  // Closing may still write to the buffer or move it, so the free comes after.
  if (f_) std::fclose(f_);
  std::free(buf_);
}

std::string log_capture::text() {
  // buf_ and size_ are only up to date after a flush.
  std::fflush(f_);
  return std::string(buf_ ? buf_ : "", size_);
}

void log_capture::clear() {
  std::fflush(f_);
  std::rewind(f_);
  std::fflush(f_);
  size_ = 0;
}

scratch_dir::scratch_dir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tq2d-test-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
  if (chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
}

scratch_dir::~scratch_dir() {
  // If going back fails, the folder is still the working directory and is kept.
  if (!previous_.empty() && chdir(previous_.c_str()) != 0) return;
  std::error_code ignored;  // a folder that cannot be removed stays behind in TMPDIR
  std::filesystem::remove_all(path_, ignored);
}

void workspace_test::use_dialect(tq_dialect d) {
  w = tqw();
  w.log = log_.stream();
  std::snprintf(w.directory, sizeof w.directory, "./");
  w.dialect = d;
  init_env(w);
  log_.clear();
}

void workspace_test::use_element(const char* kind) {
  std::snprintf(w.env.element, sizeof w.env.element, "%s", kind);
  w.kind = tqs_find_element(w.env.element);
}

std::string data_path(const std::string& relative) {
  return std::string(TQ_TEST_DATA_DIR) + "/" + relative;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing file " + path + ">";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

FILE* stream_of(const std::string& content) {
  FILE* f = std::tmpfile();
  std::fwrite(content.data(), 1, content.size(), f);
  std::rewind(f);
  return f;
}

std::string first_difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  std::istringstream a(expected), b(actual);
  std::string la, lb;
  for (int n = 1;; ++n) {
    bool ga = static_cast<bool>(std::getline(a, la));
    bool gb = static_cast<bool>(std::getline(b, lb));
    // getline drops line breaks, so "a\n" and "a" give equal lines and end together.
    if (!ga && !gb) return "texts differ only in their final line break";
    if (!ga || !gb || la != lb) {
      return "line " + std::to_string(n) + ":\n  expected: " + (ga ? "\"" + la + "\"" : "<end>") +
             "\n  actual:   " + (gb ? "\"" + lb + "\"" : "<end>");
    }
  }
}

std::string captured(const std::function<void(FILE*)>& write) {
  char* buf = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buf, &size);
  write(f);
  std::fclose(f);
  std::string out(buf ? buf : "", size);
  std::free(buf);
  return out;
}

int run_in_child(const std::function<int(FILE* log)>& body, std::string* log) {
  int fd[2];
  if (pipe(fd) != 0) return -1;
  // Output still buffered at the fork would be copied into the child and could appear twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    close(fd[0]);
    FILE* out = fdopen(fd[1], "w");
    const int code = body(out);
    std::fclose(out);
    // Skips the exit handlers and static destructors inherited from the parent; stdio is not
    // flushed either, hence the fclose before.
    _exit(code);
  }
  // While the parent holds a write end, the read loop would never see the end of the pipe.
  close(fd[1]);
  log->clear();
  char buf[4096];
  ssize_t n;
  while ((n = read(fd[0], buf, sizeof buf)) > 0) log->append(buf, static_cast<size_t>(n));
  close(fd[0]);
  int status = 0;
  // Waiting comes after reading, since a child blocked on a full pipe would never exit.
  waitpid(pid, &status, 0);
  // An abort, signal 6, gives 134.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
