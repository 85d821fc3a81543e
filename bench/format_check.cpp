// The real formatter against printf and the real reader against strtod, in
// full: COUNT random doubles (default 10^8) of every kind of
// tests/support/random_doubles.h, in turn, each written with tqs_format_real
// and snprintf as "%1.16e" and "%1.17e", and printf's two texts read back by
// tqs_parse_real and strtod; and as many random decimal texts
// (random_doubles::draw_decimal_text) read by both. Prints the draws and
// differences per kind (and the first differences) and exits 1 on any
// difference.
//   format_check [COUNT [SEED]]
//   format_check --time [COUNT]   ns per real of tqs_format_real, to_chars and
//                                 snprintf on COUNT (default 10^6) values of each kind,
//                                 then of tqs_parse_real_range, from_chars and strtod
//                                 reading their "%1.16e" texts back
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "random_doubles.h"
#include "tqshare.h"

namespace {
using random_doubles::KINDS;

// Seconds of the best of three runs of format over values; out keeps it honest.
template <class F>
double best_seconds(const std::vector<double>& values, F format) {
  static char out[8192];
  double best = 1e30;
  size_t total = 0;
  for (int run = 0; run < 3; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    for (double v : values) total += static_cast<size_t>(format(out + (total & 4095), v));
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  if (total == 0) std::puts("");
  return best;
}

// True when tqs_parse_real and strtod read text alike: the same bits and
// the same end.
bool same_reading(const char* text) {
  char* stop = nullptr;
  const double expected = std::strtod(text, &stop);
  double got = 0;
  const char* end = nullptr;
  return tqs_parse_real(text, &got, &end) && end == stop &&
         std::memcmp(&got, &expected, sizeof got) == 0;
}

// Seconds of the best of three readings of the count reals of texts (each
// followed by a blank) by read, which returns where the real ends.
template <class F>
double best_reading(const std::string& texts, long count, F read) {
  double best = 1e30, sum = 0;
  for (int run = 0; run < 3; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    const char* p = texts.data();
    const char* e = p + texts.size();
    for (long i = 0; i < count; ++i) {
      double v = 0;
      p = read(p, e, &v) + 1;
      sum += v;
    }
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  if (sum == 0.5) std::puts("");
  return best;
}

int time_kinds(long count) {
  std::printf("%-10s %11s %11s %11s  (ns per real, \"%%1.16e\", best of 3)\n", "kind", "tqs_format",
              "to_chars", "snprintf");
  std::mt19937_64 rng(1);
  for (int kind = 0; kind <= KINDS; ++kind) {
    std::vector<double> values;
    values.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i)
      values.push_back(
          random_doubles::draw(rng, kind < KINDS ? kind : static_cast<int>(i % KINDS)));
    const double own =
        best_seconds(values, [](char* p, double v) { return tqs_format_real(p, v, 16); });
    const double lib = best_seconds(values, [](char* p, double v) {
      return std::to_chars(p, p + 40, v, std::chars_format::scientific, 16).ptr - p;
    });
    const double c =
        best_seconds(values, [](char* p, double v) { return std::snprintf(p, 40, "%1.16e", v); });
    std::printf("%-10s %11.1f %11.1f %11.1f\n",
                kind < KINDS ? random_doubles::kind_name(kind) : "all", own / count * 1e9,
                lib / count * 1e9, c / count * 1e9);
  }
  // reading the texts back, as the exchange files hold them
  std::printf("\n%-10s %11s %11s %11s  (ns per real, \"%%1.16e\" read back, best of 3)\n", "kind",
              "tqs_parse", "from_chars", "strtod");
  for (int kind = 0; kind <= KINDS; ++kind) {
    std::string texts;
    for (long i = 0; i < count; ++i) {
      char t[48];
      const int n = std::snprintf(
          t, sizeof t, "%1.16e ",
          random_doubles::draw(rng, kind < KINDS ? kind : static_cast<int>(i % KINDS)));
      texts.append(t, static_cast<size_t>(n));
    }
    const double own = best_reading(texts, count, [](const char* p, const char* e, double* v) {
      const char* end = p;
      tqs_parse_real_range(p, e, v, &end);
      return end;
    });
    const double lib = best_reading(texts, count, [](const char* p, const char* e, double* v) {
      return std::from_chars(p, e, *v).ptr;
    });
    const double c = best_reading(texts, count, [](const char* p, const char*, double* v) {
      char* end = nullptr;
      *v = std::strtod(p, &end);
      return static_cast<const char*>(end);
    });
    std::printf("%-10s %11.1f %11.1f %11.1f\n",
                kind < KINDS ? random_doubles::kind_name(kind) : "all", own / count * 1e9,
                lib / count * 1e9, c / count * 1e9);
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--time") == 0)
    return time_kinds(argc > 2 ? std::atol(argv[2]) : 1000000);
  const long long count = argc > 1 ? std::atoll(argv[1]) : 100000000LL;
  const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20240601ULL;
  std::mt19937_64 rng(seed);
  long long drawn[KINDS] = {}, differ[KINDS] = {}, misread[KINDS] = {}, misread_texts = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (long long i = 0; i < count; ++i) {
    const int kind = static_cast<int>(i % KINDS);
    const double v = random_doubles::draw(rng, kind);
    ++drawn[kind];
    for (int digits : {16, 17}) {
      char mine[64], theirs[64];
      tqs_format_real(mine, v, digits);
      std::snprintf(theirs, sizeof theirs, "%1.*e", digits, v);
      if (std::strcmp(mine, theirs) != 0 && differ[kind]++ < 10)
        std::printf("difference (%s): %s printf, %s tqs_format_real\n",
                    random_doubles::kind_name(kind), theirs, mine);
      if (!same_reading(theirs) && misread[kind]++ < 10)
        std::printf("misread (%s): %s\n", random_doubles::kind_name(kind), theirs);
    }
    char text[96];
    random_doubles::draw_decimal_text(rng, text);
    if (!same_reading(text) && misread_texts++ < 10) std::printf("misread (text): %s\n", text);
    if ((i + 1) % 10000000 == 0) {
      std::fprintf(stderr, "%lld doubles...\n", i + 1);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  long long total = 0, total_misread = misread_texts;
  for (int k = 0; k < KINDS; ++k) {
    std::printf("%-10s %12lld doubles, %lld differences, %lld misread\n",
                random_doubles::kind_name(k), drawn[k], differ[k], misread[k]);
    total += differ[k];
    total_misread += misread[k];
  }
  std::printf("%lld doubles (seed %llu), each as %%1.16e and %%1.17e: %lld differences, %.0f s\n",
              count, seed, total, seconds);
  std::printf("their texts and %lld decimal texts read back: %lld misread (%lld texts)\n", count,
              total_misread, misread_texts);
  return total == 0 && total_misread == 0 ? 0 : 1;
}
