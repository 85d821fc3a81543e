// Runs a command and prints its wall time, its processor time and its peak
// resident memory.
//   timed_run COMMAND [ARGS...]
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: timed_run COMMAND [ARGS...]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // The argument list needs no copy, since argv ends with a null pointer; execvp returns only
    // when it fails.
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    // Leaves without flushing stdio buffers or running exit handlers inherited from the parent.
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Goes to stderr, apart from the command's standard output; ru_maxrss is in KiB on Linux, so
  // 2048 prints as 2.0 MiB.
  std::fprintf(stderr,
               "%s: %.3f s wall, %.3f s user, %.3f s system, peak memory %.1f MiB, exit %d\n",
               argv[1], seconds, usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6,
               usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6, usage.ru_maxrss / 1024.0,
               WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  // A command ended by a signal has no exit code: -1 is printed, 1 returned.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
