// The I/O floor of a program: reads its input files whole, parses every
// word that starts like a number with std::from_chars, and writes an output
// file of the same size with std::to_chars, and does nothing else.
//
//   io_floor OUTPUT_BYTES INPUT...
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: io_floor OUTPUT_BYTES INPUT...\n");
    return 2;
  }
  const long long out_bytes = std::atoll(argv[1]);
  std::vector<double> numbers;
  for (int i = 2; i < argc; ++i) {
    FILE* f = std::fopen(argv[i], "rb");
    if (f == nullptr) continue;
    std::string text;
    char chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
    const char* p = text.data();
    const char* e = p + text.size();
    while (p < e) {
      while (p < e && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r')) ++p;
      const char* w = p;
      while (p < e && *p != ' ' && *p != '\n' && *p != '\t' && *p != '\r') ++p;
      double v;
      if (w < p && std::from_chars(w, p, v).ec == std::errc()) numbers.push_back(v);
    }
  }
  if (numbers.empty()) numbers.push_back(1.0);
  FILE* out = std::fopen("io_floor.out", "wb");
  if (out == nullptr) return 1;
  std::string buf;
  long long written = 0;
  for (size_t k = 0; written < out_bytes; k = (k + 1) % numbers.size()) {
    char b[40];
    char* end = std::to_chars(b, b + sizeof b, numbers[k], std::chars_format::scientific, 16).ptr;
    *end++ = '\n';
    buf.append(b, end);
    written += end - b;
    if (buf.size() >= (1 << 16)) {
      std::fwrite(buf.data(), 1, buf.size(), out);
      buf.clear();
    }
  }
  std::fwrite(buf.data(), 1, buf.size(), out);
  std::fclose(out);
  std::printf("%zu numbers read, %lld bytes written\n", numbers.size(), written);
  return 0;
}
