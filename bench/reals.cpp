// The readers' time per byte for each form of real: a G of POINTS points
// (default 200000) written with ordinary decimals, hexadecimal reals, reals
// below the double range and 40-digit mantissas, each read by read_g (best
// of three); prints the bytes, the time, the time per byte and its ratio to
// the ordinary decimals'.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tqshare.h"

namespace {
// The coordinate k of the file, in the given form.
std::string real_text(int form, long k) {
  const double v = 1 + (k % 9973) / 9973.0;
  char b[96];
  switch (form) {
    case 0: std::snprintf(b, sizeof b, "%.16e", v); break;
    case 1: std::snprintf(b, sizeof b, "%a", v); break;
    case 2: std::snprintf(b, sizeof b, "%.16fe-400", v); break;
    default: std::snprintf(b, sizeof b, "%.39f", v); break;
  }
  return b;
}

std::string g_text(int form, long n) {
  std::string t = std::to_string(n) + " 0 2 " + std::to_string(n - 2) + " 1 0\n";
  for (long k = 0; k < n; ++k)
    t += real_text(form, 2 * k) + " " + real_text(form, 2 * k + 1) + "\n";
  t += "\n\n1 0\n2 0\n\n" + std::to_string(n + 2) + "\n0 1 ";
  for (long k = 3; k <= n; ++k) t += std::to_string(k) + " ";
  t += "2 0\n0\n\n";
  return t;
}

double read_seconds(const std::string& path) {
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    FILE* f = std::fopen(path.c_str(), "r");
    tqw w;
    g_data g;
    const auto t0 = std::chrono::steady_clock::now();
    read_g(w, f, g);
    const auto t1 = std::chrono::steady_clock::now();
    std::fclose(f);
    if (w.status != 0) {
      std::fprintf(stderr, "read_g failed: %s", w.text);
      std::exit(1);
    }
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}
}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::atol(argv[1]) : 200000;
  const char* names[4] = {"ordinary", "hexadecimal", "below range", "long mantissa"};
  std::printf("%-14s %12s %9s %9s %7s\n", "reals", "bytes", "read_s", "ns/byte", "ratio");
  double base = 0;
  for (int form = 0; form < 4; ++form) {
    const std::string path = "reals-" + std::to_string(form) + ".g";
    const std::string text = g_text(form, n);
    FILE* f = std::fopen(path.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    const double s = read_seconds(path);
    const double per_byte = s / text.size() * 1e9;
    if (form == 0) base = per_byte;
    std::printf("%-14s %12zu %9.3f %9.2f %7.2f\n", names[form], text.size(), s, per_byte,
                per_byte / base);
    std::remove(path.c_str());
  }
}
