// The outputs of a run change together or not at all: failed renames,
// signals, dead runs, a second run of the part, names, modes and places of
// the outputs, and readers that refuse two files of different runs.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "curve_cases.h"
#include "tqg.h"

namespace {

using outputs_test = workspace_test;

// Every file of the working folder, hidden ones included, with its content.
std::map<std::string, std::string> folder_files() {
  std::map<std::string, std::string> files;
  if (DIR* d = opendir(".")) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        files[e->d_name] = read_file(e->d_name);
    closedir(d);
  }
  return files;
}

std::string hidden_files() {
  std::string names;
  for (const auto& f : folder_files())
    if (f.first[0] == '.') names += f.first + " ";
  return names;
}

// Makes the working folder hold exactly these files.
void restore(const std::map<std::string, std::string>& files) {
  for (const auto& f : folder_files())
    if (files.count(f.first) == 0) unlink(f.first.c_str());
  for (const auto& f : files) write_file(f.first, f.second);
}

// Runs a program of the build in the working folder with its arguments and
// more environment.
int run_built(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& env, std::string* log) {
  return run_in_child(
      [&](FILE* out) {
        dup2(fileno(out), 1);
        dup2(fileno(out), 2);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        const std::string path = std::string(TQ_BIN_DIR) + "/" + program;
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        return 127;
      },
      log);
}

std::string example_data(const std::string& example) {
  return read_file(std::string(TQ_EXAMPLES_DIR) + "/" + example + "/x.0.0.data");
}

// The whole pipeline on the square with a hole, then tqmc again with other
// sizes, so that the page and the exports describe an older curve mesh.
void make_every_output() {
  write_file("x.0.0.data", example_data("square_with_hole"));
  write_file("tq2d.env", read_file(std::string(TQ_EXAMPLES_DIR) + "/square_with_hole/tq2d.env"));
  std::string log;
  for (const char* p : {"tqg", "tqsmo", "tqmc", "tqview", "tqexport"})
    ASSERT_EQ(0, run_built(p, {}, {}, &log)) << p << log;
  ASSERT_EQ(0, run_built("tqmc", {"hmax=0.05"}, {}, &log)) << log;
}

TEST_F(outputs_test, a_failed_rename_leaves_the_whole_earlier_set_and_no_temporary) {
  make_every_output();
  const std::map<std::string, std::string> before = folder_files();
  std::string log;
  const std::string naca_data = example_data("naca0012");
  write_file("x.0.0.data", naca_data);
  ASSERT_EQ(0, run_built("tqg", {}, {}, &log)) << log;
  const std::string naca_g = read_file("x.0.0.g");
  struct row {
    const char* program;
    std::vector<std::string> args;
    std::map<std::string, std::string> inputs;  // in place of the earlier ones
    int renames;                                // its outputs and the manifest
  };
  const row rows[] = {
      {"tqg", {}, {{"x.0.0.data", naca_data}}, 4},
      {"tqsmo", {}, {{"x.0.0.g", naca_g}}, 2},
      {"tqmc", {"hmax=0.08"}, {}, 3},
      {"tqview", {}, {}, 3},
      {"tqexport", {}, {}, 5},
  };
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asan_options =
      std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0";
  for (const row& r : rows) {
    for (int n = 1; n <= r.renames + 1; ++n) {
      SCOPED_TRACE(std::string(r.program) + ", rename " + std::to_string(n) + " fails");
      restore(before);
      for (const auto& f : r.inputs) write_file(f.first, f.second);
      const std::map<std::string, std::string> old_set = folder_files();
      const int code = run_built(r.program, r.args,
                                 {std::string("LD_PRELOAD=") + TQ_FAIL_RENAME_LIBRARY,
                                  "TQ_FAIL_RENAME_AT=" + std::to_string(n), asan_options},
                                 &log);
      const std::map<std::string, std::string> after = folder_files();
      if (n <= r.renames) {
        EXPECT_EQ(1, code) << log;
        EXPECT_NE(std::string::npos, log.find("(Operation not permitted)")) << log;
        EXPECT_TRUE(after == old_set) << "the folder changed: " << hidden_files();
      } else {  // no rename failed: the whole new set, nothing hidden
        EXPECT_EQ(0, code) << log;
        EXPECT_EQ(old_set.size(), after.size());
        int changed = 0;
        for (const auto& f : after)
          changed += old_set.count(f.first) != 0 && old_set.at(f.first) != f.second;
        EXPECT_EQ(r.renames, changed);
        EXPECT_EQ("", hidden_files());
      }
    }
  }
}

TEST_F(outputs_test, readers_refuse_two_files_of_different_runs) {
  make_every_output();
  std::string log;
  struct row {
    const char* kept;   // the file put back as it was before the rerun
    const char* rerun;  // the program run again with other input
    std::vector<std::string> rerun_args;
    std::vector<const char*> readers;  // each refuses the pair
    const char* message;
  };
  const row rows[] = {
      {"x.0.0.g",
       "tqg",
       {},
       {"tqmc", "tqview"},
       "./x.0.0.g and ./x.0.0.hg do not come from one run: ./x.0.0.manifest lists x.0.0.hg as "
       "it is and not x.0.0.g"},
      {"x.0.0.hc",
       "tqmc",
       {"hmax=0.08"},
       {"tqview", "tqexport"},
       "./x.0.0.mc and ./x.0.0.hc do not come from one run"},
  };
  const std::map<std::string, std::string> before = folder_files();
  for (const row& r : rows) {
    SCOPED_TRACE(r.kept);
    restore(before);
    const std::string kept = read_file(r.kept);
    if (std::string(r.rerun) == "tqg") write_file("x.0.0.data", example_data("naca0012"));
    ASSERT_EQ(0, run_built(r.rerun, r.rerun_args, {}, &log)) << log;
    write_file(r.kept, kept);  // as a kill between two renames would leave it
    for (const char* reader : r.readers) {
      EXPECT_EQ(1, run_built(reader, {}, {}, &log)) << reader;
      EXPECT_NE(std::string::npos, log.find("status 4\n")) << log;
      EXPECT_NE(std::string::npos, log.find(r.message)) << log;
    }
  }
  // A pair the manifest does not list whole is read: H comes from another tool.
  restore(before);
  write_file("x.0.0.h", read_file("x.0.0.hc"));
  EXPECT_EQ(0, run_built("tqmc", {"adapt=1"}, {}, &log)) << log;
  // Without a manifest nothing is checked.
  restore(before);
  write_file("x.0.0.hc", read_file("x.0.0.hc") + "\n");
  unlink("x.0.0.manifest");
  EXPECT_EQ(0, run_built("tqexport", {}, {}, &log)) << log;
  // A manifest of more than a megabyte is not one of ours: nothing is
  // checked; one of just a megabyte is read whole.
  for (const long long size : {1LL << 20, (1LL << 20) + 1}) {
    SCOPED_TRACE(size);
    restore(before);
    write_file("x.0.0.hc", read_file("x.0.0.hc") + "\n");
    std::string manifest = read_file("x.0.0.manifest");
    const std::string padding = "# padding " + std::string(size - manifest.size() - 11, '.') + "\n";
    manifest.insert(manifest.find('\n') + 1, padding);
    ASSERT_EQ(static_cast<size_t>(size), manifest.size());
    write_file("x.0.0.manifest", manifest);
    EXPECT_EQ(size > (1LL << 20) ? 0 : 1, run_built("tqexport", {}, {}, &log)) << log;
  }
}

// An output opened by a run that has not finished, in a child that ends as
// end says.
int open_an_output_then(const std::function<void()>& end) {
  std::string log;
  return run_in_child(
      [&](FILE* out) {
        tqw w;
        w.log = out;
        init_env(w);
        std::snprintf(w.directory, sizeof w.directory, "%s", "./");
        tqs_outputs_setup();
        FILE* f = tqs_open_output(w, "test", 1, 0, "g");
        if (f == nullptr) return 3;
        std::fputs("part of a file\n", f);
        std::fflush(f);
        end();
        return 0;
      },
      &log);
}

TEST_F(outputs_test, a_signal_removes_the_temporaries_and_ends_the_run_as_it_says) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    EXPECT_EQ(128 + sig, open_an_output_then([sig] { raise(sig); }));
    EXPECT_TRUE(folder_files().empty()) << hidden_files();
  }
}

TEST_F(outputs_test, a_later_run_removes_the_temporaries_of_a_run_that_died) {
  EXPECT_EQ(0, open_an_output_then([] { _exit(0); }));  // as a kill -9 would leave it
  EXPECT_NE("", hidden_files());
  write_file("x.0.0.data", example_data("square_with_hole"));
  std::string log;
  EXPECT_EQ(0, run_program(tqg_run, &log)) << log;
  EXPECT_NE(std::string::npos, log.find("removed ./.tq-")) << log;
  EXPECT_NE(std::string::npos, log.find(", a temporary file of ./x.0.0.g left by process ")) << log;
  EXPECT_EQ("", hidden_files());
}

TEST_F(outputs_test, a_second_run_of_the_part_waits_for_the_first) {
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  std::fflush(nullptr);
  const pid_t first = fork();
  if (first == 0) {  // holds the part for a moment, then finishes
    tqw w;
    init_env(w);
    std::snprintf(w.directory, sizeof w.directory, "%s", "./");
    FILE* f = tqs_open_output(w, "test", 1, 0, "g");
    if (f != nullptr) std::fputs("from the first run\n", f);
    if (f != nullptr) std::fclose(f);
    if (write(ready[1], "x", 1) != 1) _exit(2);
    usleep(300000);
    tqs_finish_outputs(w);
    _exit(w.status);
  }
  char c;
  ASSERT_EQ(1, read(ready[0], &c, 1));
  write_file("x.0.0.data", example_data("square_with_hole"));
  std::string log;
  EXPECT_EQ(0, run_program(tqg_run, &log)) << log;
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_NE(std::string::npos,
            log.find("waiting for another run writing ./x.0.0.* in this folder to finish\n"))
      << log;
  EXPECT_NE("from the first run\n", read_file("x.0.0.g"));  // the second run came after
  EXPECT_EQ("", hidden_files());
  close(ready[0]);
  close(ready[1]);
}

TEST_F(outputs_test, output_names_up_to_the_system_limit_and_temporaries_nobody_can_take) {
  struct row {
    size_t prefix;        // characters of the prefix
    bool taken;           // the temporary names a neighbour could guess are taken
    const char* message;  // of a failed run, or nullptr
  };
  const row rows[] = {
      {1, true, nullptr},
      {240, false, nullptr},  // "<prefix>.0.0.manifest" is still under 255 characters
      {244, false, nullptr},  // the manifest's and the names file's names would not fit: the
                              // outputs go without them
      {250, false, "file name too long (more than 255 characters): ./aaaa"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.prefix);
    scratch_dir dir;
    const std::string prefix = r.prefix == 1 ? "x" : std::string(r.prefix, 'a');
    write_file("tq2d.env", "prefix " + prefix + "\n");
    if (r.prefix <= 244) write_file(prefix + ".0.0.data", example_data("square_with_hole"));
    for (int k = 0; r.taken && k < 100; ++k)
      for (int n = 0; n < 2; ++n)
        write_file(prefix + ".0.0.g.tmp" + std::to_string(getpid()) + "-" + std::to_string(n) +
                       "-" + std::to_string(k),
                   "");
    std::string log;
    const int code = run_program(tqg_run, &log);
    if (r.message != nullptr) {
      EXPECT_EQ(1, code);
      EXPECT_NE(std::string::npos, log.find(r.message)) << log;
    } else {
      EXPECT_EQ(0, code) << log;
      EXPECT_NE("", read_file(prefix + ".0.0.hg"));
      EXPECT_EQ(r.prefix < 244, file_exists(prefix + ".0.0.names"));
      EXPECT_EQ("", hidden_files());
    }
  }
}

TEST_F(outputs_test, an_absolute_prefix_names_the_folder_of_the_files) {
  ASSERT_EQ(0, mkdir("elsewhere", 0755));
  const std::string place = dir_.path() + "/elsewhere/y";
  write_file("elsewhere/y.0.0.data", example_data("square_with_hole"));
  write_file("tq2d.env", "prefix " + place + "\n");
  std::string log;
  EXPECT_EQ(0, run_program(tqg_run, &log)) << log;
  EXPECT_NE("", read_file("elsewhere/y.0.0.g"));
  EXPECT_NE("", read_file("elsewhere/y.0.0.manifest"));
  EXPECT_EQ(2u, folder_files().size());  // tq2d.env and the folder
}

// As a user other than the owner of the folder (nobody, when the tests run
// as root).
int run_tqg_as_another_user(std::string* log) {
  return run_in_child(
      [](FILE* out) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
        tqw w;
        return tqg_run(w, out);
      },
      log);
}

TEST_F(outputs_test, outputs_keep_their_mode_and_a_protected_one_is_not_replaced) {
  write_file("x.0.0.data", example_data("square_with_hole"));
  write_file("x.0.0.g", "private\n");
  ASSERT_EQ(0, chmod("x.0.0.g", 0600));
  std::string log;
  EXPECT_EQ(0, run_program(tqg_run, &log)) << log;
  struct stat st;
  ASSERT_EQ(0, stat("x.0.0.g", &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
  if (geteuid() != 0 && getuid() != 0) return;  // the rest needs a second user
  // A write-protected output of its own user is refused, as an open refuses it.
  ASSERT_EQ(0, chmod(".", 0777));
  write_file("x.0.0.g", "protected\n");
  ASSERT_EQ(0, chown("x.0.0.g", 65534, 65534));
  ASSERT_EQ(0, chmod("x.0.0.g", 0444));
  unlink("x.0.0.manifest");
  EXPECT_EQ(1, run_tqg_as_another_user(&log));
  EXPECT_NE(std::string::npos,
            log.find("fopen failed: filename ./x.0.0.g (mode w): Permission denied\n"))
      << log;
  EXPECT_EQ("protected\n", read_file("x.0.0.g"));
  // In a folder where only owners may remove names, HG of another user
  // stops the run before G is replaced.
  ASSERT_EQ(0, chmod(".", 01777));
  ASSERT_EQ(0, chmod("x.0.0.g", 0666));
  ASSERT_EQ(0, chmod("x.0.0.names", 0666));
  write_file("x.0.0.hg", "of another user\n");
  ASSERT_EQ(0, chmod("x.0.0.hg", 0666));
  EXPECT_EQ(1, run_tqg_as_another_user(&log));
  EXPECT_NE(std::string::npos, log.find("to ./x.0.0.hg (Operation not permitted)\n")) << log;
  EXPECT_EQ("protected\n", read_file("x.0.0.g"));
  EXPECT_EQ("", hidden_files());
}

TEST_F(outputs_test, inputs_that_are_not_regular_files_are_refused_with_the_reason) {
  struct row {
    const char* name;
    const char* kind;  // folder, fifo, device
    const char* message;
  };
  const row rows[] = {
      {"tq2d.env", "folder", "fopen failed: filename ./tq2d.env (mode r): Is a directory\n"},
      {"tq2d.env", "fifo", "fopen failed: filename ./tq2d.env (mode r): not a regular file\n"},
      {"tq2d.env", "device", "fopen failed: filename ./tq2d.env (mode r): not a regular file\n"},
      {"x.0.0.data", "folder", "fopen failed: filename ./x.0.0.data (mode r): Is a directory\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + r.kind);
    scratch_dir dir;
    if (std::string(r.name) != "x.0.0.data")
      write_file("x.0.0.data", example_data("square_with_hole"));
    const std::string kind = r.kind;
    const int made = kind == "folder" ? mkdir(r.name, 0755)
                     : kind == "fifo" ? mkfifo(r.name, 0644)
                                      : symlink("/dev/urandom", r.name);
    ASSERT_EQ(0, made);
    std::string log;
    EXPECT_EQ(1, run_program(tqg_run, &log));
    EXPECT_NE(std::string::npos, log.find("status 3\n")) << log;
    EXPECT_NE(std::string::npos, log.find(r.message)) << log;
  }
}

TEST_F(outputs_test, the_manifest_lists_each_output_as_its_file_reads_whatever_the_pieces) {
  // pieces that start and end anywhere in the eight-byte words of the hash,
  // one longer than the stream's buffer, and texts of under one word
  std::string piece;
  for (int i = 0; i < (1 << 20) + 13; ++i) piece += static_cast<char>('a' + i * 7 % 26);
  const std::vector<std::vector<size_t>> cases = {
      {}, {1}, {7}, {8}, {9}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {3, (1 << 20) + 13, 5}};
  for (const std::vector<size_t>& lengths : cases) {
    for (const char* ext : {"mc", "hc"}) {
      ASSERT_TRUE(tqs_write_part(w, "test", 1, 0, ext, [&](FILE* f) {
        for (size_t n : lengths) std::fwrite(piece.data(), 1, n, f);
        std::fputs("\n", f);
      })) << w.text;
    }
    tqs_finish_outputs(w);
    ASSERT_EQ(0, w.status) << w.text;
    const std::string manifest = read_file("x.0.0.manifest");
    for (const char* name : {"x.0.0.mc", "x.0.0.hc"}) {
      long long bytes = 0;
      unsigned long long hash = 0;
      ASSERT_TRUE(tqs_file_identity(name, &bytes, &hash));
      char identity[48];
      tqs_format_identity(identity, bytes, hash);
      EXPECT_NE(std::string::npos, manifest.find(std::string("\n") + name + " " + identity + "\n"))
          << lengths.size() << " pieces: " << manifest;
    }
  }
}

TEST_F(outputs_test, the_pair_check_hashes_each_file_as_the_manifest_lists_it) {
  // lengths around the words of the hash and the pages of a mapping (a file
  // that fills its last page is read, not mapped), either of the two longer
  struct row {
    size_t mc, hc;
  };
  const row rows[] = {{0, 0}, {1, 9}, {8, 16}, {4096, 13}, {8192, 4097}, {(1 << 20) + 5, 100}};
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.mc) + " and " + std::to_string(r.hc) + " bytes");
    for (const char* ext : {"mc", "hc"}) {
      const size_t n = std::string(ext) == "mc" ? r.mc : r.hc;
      ASSERT_TRUE(tqs_write_part(w, "test", 1, 0, ext, [&](FILE* f) {
        for (size_t i = 0; i < n; ++i) std::fputc('a' + static_cast<int>(i * 7 % 26), f);
      })) << w.text;
    }
    tqs_finish_outputs(w);
    ASSERT_EQ(0, w.status) << w.text;
    tqs_check_pair(w, "test", 1, 0, "mc", "hc");
    EXPECT_EQ(0, w.status) << w.text;
    // one byte of the longer file changed, its length kept: that one is not as listed
    const char* changed = r.mc >= r.hc ? "x.0.0.mc" : "x.0.0.hc";
    std::string text = read_file(changed);
    if (text.empty()) continue;
    text[text.size() / 2] = 'Z';
    write_file(changed, text);
    tqs_check_pair(w, "test", 1, 0, "mc", "hc");
    EXPECT_EQ(4, w.status);
    EXPECT_NE(std::string::npos, std::string(w.text).find(std::string("and not ") + changed))
        << w.text;
    w.status = 0;
  }
}

TEST_F(outputs_test, parts_written_two_at_a_time_report_and_log_as_one_after_the_other) {
  // Raw writes, whose failure shows when the file is closed; under a limit of
  // 1,000 bytes, b and d cannot be written, whichever thread writes them.
  auto raw = [](size_t bytes) {
    return [bytes](tqw&, FILE* f) { std::fwrite(std::string(bytes, 'x').data(), 1, bytes, f); };
  };
  // Taken in order, or d first: whichever is written first, the report is
  // that of the first part, in the order of opening, that fails.
  for (const int d_rank : {0, 1}) {
    SCOPED_TRACE(d_rank ? "d written first" : "in order");
    const tqs_part_writer parts[] = {
        {"a", raw(100)}, {"b", raw(5000)}, {"c", raw(100)}, {"d", raw(9000), d_rank}};
    w.env.verb = 10;  // each open logged: the opens after b's failure are not
    struct row {
      const char* name;
      const char* folder;  // a folder in the place of that part: its open fails
      const char* said;    // the log, then the outcome
    };
    const row rows[] = {
        {"b fails first, d after it", nullptr,
         "OPEN-w ./x.0.0.a\nOPEN-w ./x.0.0.b\n0 3 write failed: filename ./x.0.0.b: File too large\n"},
        {"c cannot be opened, after b's failure", "x.0.0.c",
         "OPEN-w ./x.0.0.a\nOPEN-w ./x.0.0.b\n0 3 write failed: filename ./x.0.0.b: File too large\n"},
        {"b cannot be opened", "x.0.0.b",
         "OPEN-w ./x.0.0.a\nOPEN-w ./x.0.0.b\n0 3 fopen failed: filename ./x.0.0.b (mode w): Is a "
         "directory\n"},
    };
    for (const row& r : rows) {
      SCOPED_TRACE(r.name);
      if (r.folder) {
        ASSERT_EQ(0, mkdir(r.folder, 0755));
      }
      std::string said;
      run_in_child(
          [&](FILE* out) {
            tqs_outputs_setup();  // a write past the limit fails rather than ends the process
            const rlimit limit = {1000, 1000};
            setrlimit(RLIMIT_FSIZE, &limit);
            w.log = out;
            const bool written = tqs_write_parts(w, "test_m", 7, 0, parts, 4);
            std::fprintf(out, "%d %d %s", written, w.status, w.text);
            tqs_finish_outputs(w);
            return 0;
          },
          &said);
      EXPECT_EQ(r.said, said);
      if (r.folder) {
        ASSERT_EQ(0, rmdir(r.folder));
      }
      EXPECT_EQ(0u, folder_files().size());  // the run's failure removed every part
    }
  }

  // without the limit: each part whole, in the manifest in order; d, ranked
  // first, is among the first two taken (one by each thread)
  std::atomic<int> taken{0};
  int d_taken = -1;
  auto counted = [&](size_t bytes, int* at) {
    return [&taken, bytes, at](tqw& run, FILE* f) {
      const int turn = taken++;
      if (at) *at = turn;
      std::fwrite(std::string(bytes, 'x').data(), 1, bytes, f);
      (void)run;
    };
  };
  const tqs_part_writer parts[] = {{"a", counted(100, nullptr)},
                                   {"b", counted(5000, nullptr)},
                                   {"c", counted(100, nullptr)},
                                   {"d", counted(9000, &d_taken), 1}};
  ASSERT_TRUE(tqs_write_parts(w, "test_m", 7, 0, parts, 4)) << w.text;
  tqs_finish_outputs(w);
  EXPECT_EQ(4, taken.load());
  EXPECT_LE(0, d_taken);
  EXPECT_GE(1, d_taken);
  EXPECT_EQ("OPEN-w ./x.0.0.a\nOPEN-w ./x.0.0.b\nOPEN-w ./x.0.0.c\nOPEN-w ./x.0.0.d\n", logged());
  EXPECT_EQ(std::string(5000, 'x'), read_file("x.0.0.b"));
  EXPECT_EQ(std::string(9000, 'x'), read_file("x.0.0.d"));
  const std::string manifest = read_file("x.0.0.manifest");
  EXPECT_LT(manifest.find("x.0.0.a "), manifest.find("x.0.0.d ")) << manifest;
}

}  // namespace
