// A library to preload into a program (LD_PRELOAD) whose n-th rename fails
// with "Operation not permitted", n taken from TQ_FAIL_RENAME_AT: the tests
// check what a run leaves when one of its renames fails.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>

namespace {
int g_calls = 0;
}  // namespace

extern "C" int rename(const char* from, const char* to) {
  using rename_fn = int (*)(const char*, const char*);
  static const rename_fn real = reinterpret_cast<rename_fn>(dlsym(RTLD_NEXT, "rename"));
  const char* at = std::getenv("TQ_FAIL_RENAME_AT");
  if (at != nullptr && ++g_calls == std::atoi(at)) {
    errno = EPERM;
    return -1;
  }
  return real(from, to);
}
