// Replays inputs through a fuzz target without the fuzzing engine: each
// argument is a file or a folder of files. A broken invariant aborts.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// main adds up what replay returns for its arguments, the number of paths not found or folders not
// opened, and exits with 1 when the sum is not zero. replay calls itself on the entries of a
// folder and hands the bytes of a file to the target in one call.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
int replay(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    std::fprintf(stderr, "replay: no such file or folder: %s\n", path.c_str());
    return 1;
  }
  if (S_ISDIR(st.st_mode)) {
    DIR* d = opendir(path.c_str());
    if (d == nullptr) return 1;
    // The names are gathered first, so the folder is closed before replay descends. Skipping names
    // that start with a dot keeps "." and ".." from recursing without end.
    std::vector<std::string> names;
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(path + "/" + e->d_name);
    closedir(d);
    int n = 0;
    for (const std::string& name : names) n += replay(name);
    return n;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  // Printed before the call, so that after an abort the last line names the input.
  std::fprintf(stderr, "replay: %s\n", path.c_str());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_FOLDER ...\n", argv[0]);
    return 2;
  }
  int missing = 0;
  for (int i = 1; i < argc; ++i) missing += replay(argv[i]);
  return missing == 0 ? 0 : 1;
}
