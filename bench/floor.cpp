// The floor of a program: what any program that reads its inputs and writes
// its outputs must do, and nothing else.
//
//   floor plan PLAN OUTPUT...   (made once, beforehand) the program's outputs
//                               as a plan: their text between the numbers,
//                               and each number's value and form
//   floor run PLAN INPUT...     maps every input, parses each number of it
//                               (an integer as an integer, a real as a real,
//                               the words between them skipped), then writes
//                               each output of the plan as OUTPUT.floor: the
//                               text copied, each number formatted by the
//                               suite's own formatters, in 1 MiB writes to a
//                               temporary renamed over the last output,
//                               hashed as they are written (the hash is
//                               what a run's manifest records of an output)
//
// Run mode also maps the plan (16 bytes a number): the values it writes
// must come from somewhere, and this is the cheapest place. A plan checks
// that it gives back every output byte for byte.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tqshare.h"

namespace {
enum op_kind : uint32_t { OP_END = 0, OP_REAL = 1, OP_INT = 2 };

// One piece of an output: lit characters of text, then one number (none
// for OP_END, the file's last piece).
struct op {
  uint32_t lit;
  uint16_t kind;
  uint16_t digits;  // digits after the point of a real
  union {
    double real;
    int64_t integer;
  };
};
static_assert(sizeof(op) == 16, "an op is 16 bytes");

// The plan file: "TQFLOOR1", the file count, then for each file its name
// (length, bytes), its op count and its text size, its ops, its text.
const char kMagic[8] = {'T', 'Q', 'F', 'L', 'O', 'O', 'R', '1'};

[[noreturn]] void fail(const char* what, const char* name) {
  std::fprintf(stderr, "floor: %s: %s\n", what, name);
  std::exit(1);
}

// The whole file mapped, read ahead into memory as the programs' readers do.
struct mapped {
  const char* text = nullptr;
  size_t size = 0;
};
mapped map_file(const char* name) {
  const int fd = open(name, O_RDONLY);
  if (fd < 0) fail("cannot open", name);
  struct stat st;
  if (fstat(fd, &st) != 0) fail("cannot stat", name);
  mapped m;
  m.size = static_cast<size_t>(st.st_size);
  if (m.size > 0) {
    void* p = mmap(nullptr, m.size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED) fail("cannot map", name);
    m.text = static_cast<const char*>(p);
  }
  close(fd);
  return m;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool in_word(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.';
}

// The number that starts at t[i] (not inside a word), as the suite writes
// it: "%1.<d>e" or a plain integer. False for anything else, or for text
// that the formatter would not give back byte for byte.
bool number_at(const std::string& t, size_t i, size_t* end, op* o) {
  if (i > 0 && (in_word(t[i - 1]) || t[i - 1] == '+' || t[i - 1] == '/' || t[i - 1] == '-'))
    return false;
  size_t k = i;
  if (t[k] == '-') ++k;
  if (k >= t.size() || !is_digit(t[k])) return false;
  size_t j = k;
  while (j < t.size() && is_digit(t[j])) ++j;
  char b[64];
  if (j < t.size() && t[j] == '.' && j == k + 1) {  // perhaps d.ddde+xx
    size_t m = j + 1;
    while (m < t.size() && is_digit(t[m])) ++m;
    const int digits = static_cast<int>(m - j - 1);
    if (m + 3 >= t.size() || t[m] != 'e' || (t[m + 1] != '+' && t[m + 1] != '-')) return false;
    size_t x = m + 2;
    while (x < t.size() && is_digit(t[x])) ++x;
    if (x < t.size() && in_word(t[x])) return false;
    if (x - i >= sizeof b) return false;
    const std::string text = t.substr(i, x - i);
    const double v = std::strtod(text.c_str(), nullptr);
    if (tqs_format_real(b, v, digits) != static_cast<int>(text.size()) || text != b) return false;
    o->kind = OP_REAL;
    o->digits = static_cast<uint16_t>(digits);
    o->real = v;
    *end = x;
    return true;
  }
  if (j < t.size() && in_word(t[j])) return false;
  if (j - k > 18) return false;
  const std::string text = t.substr(i, j - i);
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  char* e = std::to_chars(b, b + sizeof b, v).ptr;
  if (text != std::string(b, static_cast<size_t>(e - b))) return false;  // a leading zero, "-0"
  o->kind = OP_INT;
  o->digits = 0;
  o->integer = v;
  *end = j;
  return true;
}

void put(FILE* f, const void* p, size_t n) {
  if (n > 0 && std::fwrite(p, 1, n, f) != n) fail("cannot write", "the plan");
}

int make_plan(const char* plan, char** outputs, int n) {
  FILE* f = std::fopen(plan, "wb");
  if (f == nullptr) fail("cannot write", plan);
  put(f, kMagic, sizeof kMagic);
  const uint32_t files = static_cast<uint32_t>(n);
  put(f, &files, sizeof files);
  for (int i = 0; i < n; ++i) {
    const mapped m = map_file(outputs[i]);
    const std::string t(m.text ? m.text : "", m.size);
    std::vector<op> ops;
    std::string lits;
    size_t from = 0, k = 0;
    while (k < t.size()) {
      op o{};
      size_t end;
      if ((is_digit(t[k]) || t[k] == '-') && number_at(t, k, &end, &o)) {
        o.lit = static_cast<uint32_t>(k - from);
        lits.append(t, from, k - from);
        ops.push_back(o);
        from = k = end;
      } else {
        ++k;
      }
    }
    op last{};
    last.lit = static_cast<uint32_t>(t.size() - from);
    lits.append(t, from, t.size() - from);
    ops.push_back(last);
    // the plan gives the output back byte for byte
    std::string back;
    size_t at = 0;
    for (const op& o : ops) {
      back.append(lits, at, o.lit);
      at += o.lit;
      char b[64];
      if (o.kind == OP_REAL)
        back.append(b, static_cast<size_t>(tqs_format_real(b, o.real, o.digits)));
      if (o.kind == OP_INT)
        back.append(b, static_cast<size_t>(std::to_chars(b, b + sizeof b, o.integer).ptr - b));
    }
    if (back != t) fail("the plan does not give back", outputs[i]);
    const uint32_t name = static_cast<uint32_t>(std::strlen(outputs[i]));
    const uint64_t count = ops.size(), bytes = lits.size();
    put(f, &name, sizeof name);
    put(f, outputs[i], name);
    put(f, &count, sizeof count);
    put(f, &bytes, sizeof bytes);
    put(f, ops.data(), ops.size() * sizeof(op));
    put(f, lits.data(), lits.size());
    std::printf("%s: %zu numbers, %zu bytes of text\n", outputs[i], ops.size() - 1, lits.size());
    if (m.text) munmap(const_cast<char*>(m.text), m.size);
  }
  if (std::fclose(f) != 0) fail("cannot write", plan);
  return 0;
}

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// The numbers of an input: every blank-separated word that starts like a
// number, an integer (digits only) added up as it is scanned, a real parsed
// by the readers' parser; the other words are skipped. Returns a sum of
// them all, so that none is left unparsed.
double parse_input(const mapped& m) {
  const char* p = m.text;
  const char* e = m.text + m.size;
  double sum = 0;
  long long integers = 0;
  while (p < e) {
    while (p < e && is_blank(*p)) ++p;
    if (p == e) break;
    const char* w = p;
    const bool minus = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long v = 0;
    while (p < e && is_digit(*p)) v = v * 10 + (*p++ - '0');
    if (p == e || is_blank(*p)) {
      if (p > w + (minus || *w == '+')) integers += minus ? -v : v;
      continue;
    }
    if (*p == '.' || *p == 'e' || *p == 'E') {
      double x;
      const char* end = w;
      if (tqs_parse_real_range(w, e, &x, &end)) {
        sum += x;
        p = end;
      }
    }
    while (p < e && !is_blank(*p)) ++p;  // a name, or what follows a number in its word
  }
  return sum + static_cast<double>(integers);
}

// Writing through one buffer of 1 MiB.
struct writer {
  enum { CAP = 1 << 20, SLACK = 64 };
  int fd;
  char* buf;
  char* at;
  tqs_output_hash hash;
  void spill() {
    tqs_output_hash_add(hash, buf, static_cast<size_t>(at - buf));
    const char* p = buf;
    while (p < at) {
      const ssize_t n = write(fd, p, static_cast<size_t>(at - p));
      if (n <= 0) fail("cannot write", "an output");
      p += n;
    }
    at = buf;
  }
  void text(const char* s, size_t n) {
    while (n > 0) {
      const size_t room = static_cast<size_t>(buf + CAP - SLACK - at);
      const size_t k = n < room ? n : room;
      std::memcpy(at, s, k);
      at += k;
      s += k;
      n -= k;
      if (n > 0) spill();
    }
  }
};

int run_plan(const char* plan, char** inputs, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += parse_input(map_file(inputs[i]));
  const mapped m = map_file(plan);
  if (m.size < 12 || std::memcmp(m.text, kMagic, sizeof kMagic) != 0) fail("not a plan", plan);
  const char* p = m.text + sizeof kMagic;
  uint32_t files;
  std::memcpy(&files, p, sizeof files);
  p += sizeof files;
  writer o;
  unsigned long long hashes = 0;
  o.buf = static_cast<char*>(std::malloc(writer::CAP));
  for (uint32_t f = 0; f < files; ++f) {
    uint32_t name;
    uint64_t count, bytes;
    std::memcpy(&name, p, sizeof name);
    const std::string out = std::string(p + sizeof name, name) + ".floor";
    p += sizeof name + name;
    std::memcpy(&count, p, sizeof count);
    std::memcpy(&bytes, p + sizeof count, sizeof bytes);
    p += sizeof count + sizeof bytes;
    const op* ops = reinterpret_cast<const op*>(p);
    const char* lit = p + count * sizeof(op);
    p = lit + bytes;
    // written under another name, then renamed over the last one, as a run
    // replaces its outputs
    const std::string temporary = out + ".tmp";
    o.fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o.fd < 0) fail("cannot write", temporary.c_str());
    o.at = o.buf;
    o.hash = tqs_output_hash();
    for (uint64_t k = 0; k < count; ++k) {
      const op& q = ops[k];
      o.text(lit, q.lit);
      lit += q.lit;
      if (q.kind == OP_REAL)
        o.at += tqs_format_real(o.at, q.real, q.digits);
      else if (q.kind == OP_INT)
        o.at += tqs_format_int(o.at, q.integer);
      if (o.at > o.buf + writer::CAP - writer::SLACK) o.spill();
    }
    o.spill();
    if (close(o.fd) != 0) fail("cannot write", temporary.c_str());
    if (std::rename(temporary.c_str(), out.c_str()) != 0) fail("cannot rename", temporary.c_str());
    hashes ^= tqs_output_hash_finish(o.hash);
  }
  std::printf("floor: %d inputs (sum %.3e), %u outputs (hashes %016llx)\n", n, sum, files, hashes);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "plan") == 0) return make_plan(argv[2], argv + 3, argc - 3);
  if (argc >= 3 && std::strcmp(argv[1], "run") == 0) return run_plan(argv[2], argv + 3, argc - 3);
  std::fprintf(stderr, "usage: floor plan PLAN OUTPUT...\n       floor run PLAN INPUT...\n");
  return 2;
}
