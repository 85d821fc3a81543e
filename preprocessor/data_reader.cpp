// The data-file reader: eight sections of blank-separated tokens, each
// closed by ";" (but the header), read in one pass.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "data_record.h"
#include "text.h"

namespace {
constexpr const char* kModule = "tqg_m";
constexpr int kSite = 40000;

// The characters of a coordinate by their part in its form.
// The form of a coordinate, read one character at a time: the states are
// 0 the start, 1 the digits before the point (after a sign), 2 those after
// it, 3 the exponent letter e or E, 4 the exponent's digits (after its
// sign), 5 and 6 the same after the letter d or D; -1 not a coordinate. The
// text ends well in 1, 2, 4 or 6.
struct float_form_table {
  signed char next[7][256];
  constexpr float_form_table() : next() {
    for (auto& row : next)
      for (signed char& to : row) to = -1;
    const auto set = [this](int from, const char* chars, int to) {
      for (; *chars; ++chars)
        next[from][static_cast<unsigned char>(*chars)] = static_cast<signed char>(to);
    };
    const char* digits = "0123456789";
    set(0, digits, 1);
    set(0, "+-", 1);
    set(0, ".", 2);
    set(1, digits, 1);
    set(1, ".", 2);
    set(2, digits, 2);
    set(2, "eE", 3);
    set(2, "dD", 5);
    set(3, digits, 4);
    set(3, "+-", 4);
    set(4, digits, 4);
    set(5, digits, 6);
    set(5, "+-", 6);
    set(6, digits, 6);
  }
};
constexpr float_form_table kFloatForm;

inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The high bit of each of the eight bytes of v that is not a digit.
inline uint64_t not_digits(uint64_t v) {
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  const uint64_t t = v ^ 0x3030303030303030ULL;  // the digits as 0 to 9
  return (((t & ~kHigh) + 0x7676767676767676ULL) | t) & kHigh;
}

// Whether a word of 8 to 16 characters is digits with a sign first and a
// point, both optional (the form of most coordinates), read by two words
// of eight that may overlap.
bool plain_decimal(const char* s, size_t n) {
  if (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__) return false;  // the first character low
  uint64_t lo, hi;
  std::memcpy(&lo, s, 8);
  std::memcpy(&hi, s + n - 8, 8);
  uint64_t odd_lo = not_digits(lo);
  // the characters of hi not in lo: its last n - 8
  const uint64_t odd_hi = n == 8 ? 0 : not_digits(hi) & ~0ULL << (8 * (16 - n));
  if (*s == '+' || *s == '-') odd_lo &= ~0x80ULL;
  if (odd_lo != 0 && odd_hi != 0) return false;
  const uint64_t odd = odd_lo | odd_hi;
  if (odd == 0) return true;
  if ((odd & (odd - 1)) != 0) return false;  // two characters that are not digits
  const int at = __builtin_ctzll(odd) / 8;
  return (odd_lo != 0 ? s[at] : s[n - 8 + at]) == '.';
}

// is_float, and whether the exponent letter is d or D (which reads as e).
int float_form(std::string_view text, bool* letter_d) {
  *letter_d = false;
  if (text.empty()) return 0;
  // the form of most coordinates, which the table takes in states 1 and 2:
  // a sign, digits, a point and digits, each part optional
  if (text.size() >= 8 && text.size() <= 16 && plain_decimal(text.data(), text.size())) return 1;
  const char* c = text.data();
  const char* const e = c + text.size();
  if (*c == '+' || *c == '-') ++c;
  while (c < e && is_digit(*c)) ++c;
  if (c < e && *c == '.')
    for (++c; c < e && is_digit(*c);) ++c;
  if (c == e) return 1;
  int state = 0;
  for (const char c : text) {
    state = kFloatForm.next[state][static_cast<unsigned char>(c)];
    if (state < 0) return 0;
  }
  *letter_d = state == 6;
  return state == 1 || state == 2 || state == 4 || state == 6;
}

struct reader {
  tqw& w;
  data_rec& p;
  tqs_scanner text{};                  // the whole file, mapped or read (read_data loads it)
  tqs_token_source src{};              // its tokens
  int number = 0;                      // of the line read last
  std::string_view token{};            // the token read last: a view into the text, or "<EOF>"
  std::string_view word{};             // the same up to its first NUL: what names a point or a
                                       // segment, what a number is read from
  int hint = 0;                        // of chercher_point, for the whole file
  const char* section = "the header";  // what the section being read holds
  int section_line = 0;                // where it begins: the line of the ';' before it
  bool named_again = false;            // the point being read has the name of an earlier one
  // The points read whose names wait for the index of the names: from
  // unindexed (0: none) to the last, the hash of each name kept by its
  // point's number modulo kAhead. The index takes a point kAhead points
  // later, its slot fetched into the cache meanwhile, or all of them before
  // a word is logged, an error raised or a name looked up.
  static constexpr int kAhead = 16;
  int unindexed = 0;
  uint32_t unindexed_hash[kAhead] = {};

  void next() {
    token = tqs_next_token(src);
    word = std::string_view(token.data(), src.c_size);  // c_size <= token.size()
    number = src.number;
  }
  bool at_end_of_section() const { return token == ";"; }
  // The next section, which begins after the ';' read last.
  void begin(const char* what) {
    section = what;
    section_line = number;
  }
  // Where a message's word is: " (line N)". When the word seems to belong
  // to a later section (misplaced), the ';' that ends this one may be
  // missing: the text says which section is being read, since which line.
  std::string at(int line, bool misplaced = false) const {
    std::string text = " (line " + std::to_string(line);
    if (misplaced)
      text += std::string(": ") + section + " are read from line " + std::to_string(section_line) +
              "; is the ';' that ends them missing?";
    return text + ")";
  }
  // Whether the next word starts a segment's list (NULL, a keyword of a
  // list or a point's name): the word read before it is then more likely a
  // segment's name than a name of the section being read. Reads that word.
  bool next_starts_a_list() {
    next();
    int h = 0;
    if (token == "NULL" || token == "[ARC]" || token == "[CIRCLE]" || token == "[CERCLE]")
      return true;
    chercher_point(p, word, &h);
    return h != 0;
  }
  // Whether word is a point's name or a size map's first word: a word of the
  // size map.
  bool size_map_word(std::string_view word) const {
    size_map_kind kind;
    int h = 0;
    chercher_point(p, up_to_nul(word), &h);
    return h != 0 || size_map_kind_of(word, &kind);
  }
  // "read error on line: <the line>", then its number and what was
  // expected instead of the token met.
  bool read_error(const char* expected, const char* hint = nullptr) {
    index_point();
    std::string why;
    if (token == "<EOF>" && number == 0)
      why = "the data file is empty";
    else if (token == "<EOF>")
      why = std::string("the file ends where ") + expected + " is expected";
    else
      why = std::string(expected) + " is expected, not '" + tqs_shown(token) + "'";
    if (hint) why += std::string("; ") + hint;
    if (misplaced_coordinate(expected))
      why += std::string("; ") + section + " are read from line " + std::to_string(section_line) +
             ": is the ';' that ends them missing?";
    TQ_RAISE(w, TQ_DATA, "read error on line: %s (line %d: %s)\n",
             tqs_shown(tqs_token_line(src)).c_str(), number, why.c_str());
    return false;
  }
  // A coordinate met a ';', NULL, a list keyword or a point's name: the
  // words of the next sections.
  bool misplaced_coordinate(const char* expected) const {
    if (std::strcmp(expected, "a coordinate") != 0) return false;
    int h = 0;
    chercher_point(p, word, &h);
    return h != 0 || token == "NULL" || token == "[ARC]" || token == "[CIRCLE]" ||
           token == "[CERCLE]" || (token == ";" && named_again);
  }
  // An integer from the start of the next token.
  bool integer(int* v) {
    next();
    const char* end = nullptr;
    if (!tqs_parse_int_range(word.data(), word.data() + word.size(), v, &end))
      return read_error("a whole number");
    return true;
  }
  // A real from the start of the next token; no infinity or NaN.
  bool real(double* v) {
    next();
    const char* end = nullptr;
    if (!tqs_parse_real_range(word.data(), word.data() + word.size(), v, &end) ||
        !std::isfinite(*v))
      return read_error("a number");
    return true;
  }
  // A coordinate: the number form of is_float, then a decimal real.
  bool coordinate(double* v) {
    bool letter_d;
    if (!float_form(word, &letter_d)) return coordinate_error();
    const char* end = nullptr;
    if (letter_d ? !real_with_letter_d(v)
                 : !tqs_parse_real_range(word.data(), word.data() + word.size(), v, &end))
      return read_error("a coordinate");
    if (!std::isfinite(*v))
      return read_error("a coordinate", "it lies beyond the range of the reals");
    return true;
  }
  // The real of a coordinate whose exponent letter is d or D, read as e:
  // the text is copied only then.
  bool real_with_letter_d(double* v) const {
    char copy[64];
    std::string longer;
    char* to = copy;
    if (word.size() >= sizeof copy) {
      longer.assign(word);
      to = longer.data();
    }
    for (size_t k = 0; k < word.size(); ++k)
      to[k] = word[k] == 'd' || word[k] == 'D' ? 'e' : word[k];
    to[word.size()] = '\0';
    const char* end = nullptr;
    return tqs_parse_real_range(to, to + word.size(), v, &end);
  }
  // Why the token is not a coordinate: a decimal comma, a missing point, or
  // another word.
  bool coordinate_error() {
    std::string text(token);
    for (char& c : text)
      if (c == 'd' || c == 'D') c = 'e';
    const size_t comma = token.find(',');
    std::string pointed(token);
    if (comma != std::string::npos) pointed[comma] = '.';
    const char* end = nullptr;
    double x;
    if (comma != std::string::npos && is_float(pointed.c_str()))
      return read_error("a coordinate", "the decimal separator is a point (2.5, not 2,5)");
    if (token.find('.') == std::string::npos && tqs_parse_real(text.c_str(), &x, &end) &&
        *end == '\0')
      return read_error("a coordinate",
                        "a coordinate needs a decimal point before its exponent (2.e0, not 2e0)");
    return read_error("a coordinate");
  }
  // The points waiting join the index of the names, in their order.
  void index_point() {
    if (unindexed == 0) return;
    for (int i = unindexed; i <= p.np; ++i) index_one(i);
    unindexed = 0;
  }
  // The point that waits longest joins the index when kAhead wait.
  void index_ahead() {
    if (unindexed != 0 && p.np - unindexed + 1 >= kAhead) index_one(unindexed++);
  }
  // Point i joins the index of the names; a point named as an earlier one
  // is a warning: both stay, and a list that names them takes the next one
  // of that name after the point it named before.
  void index_one(int i) {
    const run_name& q = p.ids[i];
    named_again = !index_point_name(p, i, unindexed_hash[i % kAhead]);
    if (!named_again) return;
    int first = 0;
    chercher_point(p, up_to_nul(q.name), &first);
    tqs_log(w,
            "Warning: point %s on line %d has the name of the point on line %d; a name in a list "
            "goes to the next point of that name after the point named before it, so either may "
            "be meant: rename one\n",
            tqs_shown(q.name).c_str(), q.line, p.ids[first].line);
  }
  // a word of the file, as messages show it
  void echo(const char* fmt, std::string_view word) {
    if (w.env.verb >= kVerbAll) tqs_log(w, fmt, tqs_shown(word).c_str());
  }
  void header(const char* text) {
    if (w.env.verb >= kVerbAll) tqs_log(w, "%s", text);
  }
};

bool read_header(reader& r) {
  data_rec& p = r.p;
  int max[3];
  for (int& m : max)
    if (!r.integer(&m)) return false;
  if (r.w.env.verb >= kVerbAll) {
    tqs_log(r.w, "maximum number of points:   %d\n", max[0]);
    tqs_log(r.w, "maximum number of segments: %d\n", max[1]);
    tqs_log(r.w, "maximum number of domains:  %d\n", max[2]);
  }
  const char* what[3] = {"points", "segments", "domains"};
  for (int i = 0; i < 3; ++i) {
    // the tables keep one entry more, and the segment lists 16 characters
    // a point: both must stay within 32 bits
    if (max[i] < 0 || max[i] == INT_MAX || (i == 0 && (max[i] + 1LL) * 16 > INT_MAX)) {
      TQ_RAISE(r.w, TQ_DATA, "maximum number of %s %d: must be from 0 to %d%s\n", what[i], max[i],
               i == 0 ? INT_MAX / 16 - 1 : INT_MAX - 1, r.at(r.number).c_str());
      return false;
    }
  }
  // the maxima are limits: the tables grow as entries come, so that a
  // header declaring more than the file holds costs no memory
  p.np_max = max[0] + 1;
  p.nsplines_max = max[1] + 1;
  p.ndomaines_max = max[2] + 1;
  p.points.assign(1, data_point());
  p.ids.assign(1, run_name());
  p.splines.assign(1, data_spline());
  // Room ahead for the points the file can hold (a point takes 6 bytes at
  // least), within the maximum: the vector then never moves while the
  // points come. The room is only reserved (in huge pages when it is
  // large): memory is used as points come. So for the segments (12 bytes
  // at least). The index of the names, filled when it is made, is made for
  // the points of a file of lines of points (about 24 bytes a line), and
  // grows if more come.
  if (r.text.size > 0) {
    const long long size = static_cast<long long>(r.text.size);
    const size_t points = static_cast<size_t>(std::min(p.np_max + 1LL, size / 6 + 2));
    tqs_room(p.points, points);
    tqs_room(p.ids, points);
    tqs_room(p.coor, 2 * points);
    tqs_room(p.splines, static_cast<size_t>(std::min(p.nsplines_max + 1LL, size / 12 + 2)));
    reserve_point_names(p, static_cast<size_t>(std::min<long long>(p.np_max, size / 24 + 2)));
  }
  p.domaines.assign(1, data_domain());
  return true;
}

bool read_points(reader& r) {
  data_rec& p = r.p;
  r.header("######## points\n");
  r.begin("the points");
  for (int i = 1; i <= p.np_max; ++i) {
    r.next();
    if (r.at_end_of_section()) {
      r.index_point();
      return true;
    }
    if (i == p.np_max) break;  // more points than declared
    uint32_t hash;
    new_point_unindexed(p, r.token, &hash);
    run_name& q = p.ids[p.np];
    q.line = r.number;
    r.unindexed_hash[p.np % reader::kAhead] = hash;
    if (r.unindexed == 0) r.unindexed = p.np;
    // the index's slot for the name is fetched while the coordinates of
    // this point and the next are read; the words of the file logged come
    // after the name's warning
    if (r.w.env.verb >= kVerbAll) r.index_point();
    r.echo("%s", q.name);
    r.next();
    r.echo(" %s", r.token);
    double* xy = point_xy(p, p.np);
    if (!r.coordinate(&xy[0])) return false;
    r.next();
    r.echo(" %s\n", r.token);
    if (!r.coordinate(&xy[1])) return false;
    r.index_ahead();
  }
  r.index_point();
  TQ_RAISE(r.w, TQ_DATA, "points: more than %s, the declared maximum%s\n",
           tqs_count(p.np_max - 1, "point", "points").c_str(), r.at(r.number).c_str());
  return false;
}

bool read_imposed(reader& r) {
  r.hint = 0;
  r.named_again = false;
  r.header("######## imposed points\n");
  r.begin("the imposed points");
  for (r.next(); !r.at_end_of_section(); r.next()) {
    r.echo("%s\n", r.token);
    chercher_point(r.p, r.word, &r.hint);
    if (r.hint == 0) {
      const std::string name(r.token);
      const int line = r.number;
      TQ_RAISE(r.w, TQ_DATA, "imposed point not found %s%s\n", tqs_shown(name).c_str(),
               r.at(line, r.next_starts_a_list()).c_str());
      return false;
    }
    set_category(r.w, r.p, r.hint, CAT_ISOLATED, 0, r.number);
    if (r.w.status) return false;
  }
  return true;
}

// The keyword of a list that word spells in other letters ("[arc]" for
// "[ARC]"), or nullptr.
const char* list_keyword_in_capitals(std::string_view word) {
  static const char* const kKeywords[] = {"[ARC]", "[CIRCLE]", "[CERCLE]"};
  for (const char* k : kKeywords) {
    if (word.size() != std::strlen(k) || word == k) continue;
    if (std::equal(word.begin(), word.end(), k,
                   [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }))
      return k;
  }
  return nullptr;
}

// A spline through K named points: categories 4 at the outer positions, 2
// at the end points, 3 inside.
bool read_spline_points(reader& r, int s, const std::vector<std::string_view>& buf,
                        const std::vector<std::string_view>& words, int K) {
  data_rec& p = r.p;
  data_spline& sp = p.splines[s];
  // Where a failed list is, made only then.
  const auto where = [&] {
    // a segment named as a point, whose list fails: the words of the
    // references of points, read as segments
    int h = 0;
    chercher_point(p, up_to_nul(sp.id), &h);
    std::string text = r.at(sp.line, h != 0);
    // "[arc]": a keyword in other letters is read as a point's name
    const char* keyword = K >= 1 ? list_keyword_in_capitals(buf[1]) : nullptr;
    if (keyword) text.insert(text.size() - 1, std::string(": the keyword is ") + keyword);
    return text;
  };
  if (K < 4) {
    TQ_RAISE(r.w, TQ_DATA, "spline %s number of points %d < 4%s\n", tqs_shown(sp.id).c_str(), K,
             where().c_str());
    return false;
  }
  if (!TQ_ALLOC(r.w, sp.points, K + 1LL, "p->splines[i].points")) return false;
  sp.npoints = K;
  for (int j = 1; j <= K; ++j) {
    const std::string_view name = buf[j];
    if (name == "NULL") {
      if (j != 1 && j != K) {
        // G cannot hold a curve through point 0
        TQ_RAISE(r.w, TQ_DATA,
                 "spline %s: NULL at position %d, where only a point name may stand%s\n",
                 tqs_shown(sp.id).c_str(), j, where().c_str());
        return false;
      }
      sp.points[j] = 0;
      continue;
    }
    chercher_point(p, words[j], &r.hint);
    if (r.hint == 0) {
      TQ_RAISE(r.w, TQ_DATA, "spline %s point not found %s%s\n", tqs_shown(sp.id).c_str(),
               tqs_shown(name).c_str(), where().c_str());
      return false;
    }
    sp.points[j] = r.hint;
    const int category = (j == 1 || j == K)       ? CAT_CONTROL
                         : (j == 2 || j == K - 1) ? CAT_END
                                                  : CAT_INTERIOR;
    set_category(r.w, p, r.hint, category, s, sp.line);
    if (r.w.status) return false;
  }
  return true;
}

bool read_segments(reader& r) {
  data_rec& p = r.p;
  r.header("######## segments\n");
  r.begin("the segments");
  std::vector<std::string_view> buf(1);    // the tokens of one list, from 1; grows as needed
  std::vector<std::string_view> words(1);  // the same up to their first NUL
  buf.reserve(64);
  words.reserve(64);
  for (int s = 1; s <= p.nsplines_max; ++s) {
    r.next();
    if (r.at_end_of_section()) return true;
    if (s == p.nsplines_max) break;  // more segments than declared
    data_spline& sp = new_spline(p, r.token);
    const int line = sp.line = r.number, points_before = p.np;
    buf.resize(1);
    words.resize(1);
    int K = 0;
    for (r.next(); !r.at_end_of_section(); r.next()) {
      if (r.token == "<EOF>") return r.read_error("the ';' that ends the segment's list");
      buf.push_back(r.token);
      words.push_back(r.word);
      if (++K == p.np_max) {
        TQ_RAISE(r.w, TQ_DATA,
                 "spline %s too many points (please increase their maximum number) %d%s\n",
                 tqs_shown(sp.id).c_str(), p.np_max, r.at(sp.line).c_str());
        return false;
      }
    }
    // an empty list has no first token to look at
    if (K >= 1 && buf[1] == "[ARC]")
      treat_arc3points(r.w, p, s, words, K);
    else if (K >= 1 && (buf[1] == "[CIRCLE]" || buf[1] == "[CERCLE]"))
      treat_circle2points(r.w, p, s, words, K);
    else
      read_spline_points(r, s, buf, words, K);
    if (r.w.status) return false;
    for (int i = points_before + 1; i <= p.np; ++i) p.ids[i].line = line;  // an arc's points
    sp.ref = 0;
  }
  // a segment more than declared, or the references of points read as segments
  int h = 0;
  chercher_point(p, r.word, &h);
  TQ_RAISE(r.w, TQ_DATA, "segments: more than %s, the declared maximum%s\n",
           tqs_count(p.nsplines_max - 1, "segment", "segments").c_str(),
           r.at(r.number, h != 0).c_str());
  return false;
}

void list_categories(reader& r) {
  if (r.w.env.verb < kVerbCurves) return;
  const char* titles[2] = {"Isolated points", "End points"};
  for (int c = CAT_ISOLATED; c <= CAT_END; ++c) {
    tqs_log(r.w, "\n%s:\n", titles[c - 1]);
    int total = 0;
    for (int i = 1; i <= r.p.np; ++i) {
      if (r.p.points[i].category != c) continue;
      tqs_log(r.w, "%s %d\n", tqs_shown(r.p.ids[i].name).c_str(), i);
      ++total;
    }
    tqs_log(r.w, "%s: total %d\n", titles[c - 1], total);
  }
}

bool read_point_references(reader& r) {
  r.header("######## physical references of points\n");
  r.begin("the physical references of points");
  for (r.next(); !r.at_end_of_section(); r.next()) {
    chercher_point(r.p, r.word, &r.hint);
    if (r.hint == 0) {
      // a segment's name: the references of segments or the subdomains
      const bool misplaced = chercher_spline(r.p, r.word) != 0;
      TQ_RAISE(r.w, TQ_DATA, "point %s not found (in physical references of points)%s\n",
               tqs_shown(r.token).c_str(), r.at(r.number, misplaced).c_str());
      return false;
    }
    const int ip = r.hint;
    int v;
    if (!r.integer(&v)) return false;
    set_physique(r.w, r.p, ip, v, r.number);
  }
  return true;
}

bool read_segment_references(reader& r) {
  r.header("######## physical references of segments\n");
  r.begin("the physical references of segments");
  for (r.next(); !r.at_end_of_section(); r.next()) {
    const int s = chercher_spline(r.p, r.word);
    if (s == 0) {
      // a number (the reference of a subdomain entry) or a word of the size map
      int v;
      const char* end = nullptr;
      const bool number =
          tqs_parse_int_range(r.word.data(), r.word.data() + r.word.size(), &v, &end) &&
          end == r.word.data() + r.word.size();
      TQ_RAISE(r.w, TQ_DATA, "spline %s not found (in physical references of segments)%s\n",
               tqs_shown(r.token).c_str(),
               r.at(r.number, number || r.size_map_word(r.token)).c_str());
      return false;
    }
    if (!r.integer(&r.p.splines[s].ref)) return false;
  }
  return true;
}

bool read_subdomains(reader& r) {
  data_rec& p = r.p;
  r.header("######## subdomains\n");
  r.begin("the subdomains");
  for (int k = 1; k <= p.ndomaines_max; ++k) {
    r.next();
    if (r.at_end_of_section()) return true;
    if (k == p.ndomaines_max) break;  // more entries than declared
    p.domaines.resize(k + 1);
    data_domain& d = p.domaines[k];
    d.line = r.number;
    d.spline = chercher_spline(p, r.word);
    if (d.spline == 0) {
      TQ_RAISE(r.w, TQ_DATA, "spline %s not found (in subdomains)%s\n", tqs_shown(r.token).c_str(),
               r.at(r.number, r.size_map_word(r.token)).c_str());
      return false;
    }
    if (!r.integer(&d.orientation) || !r.integer(&d.ref)) return false;
    p.ndomaines = k;
  }
  // an entry more than declared, or the size map read as entries
  const bool misplaced = r.size_map_word(r.token) && chercher_spline(p, r.word) == 0;
  TQ_RAISE(r.w, TQ_DATA, "subdomains: more than %s, the declared maximum%s\n",
           tqs_count(p.ndomaines_max - 1, "entry", "entries").c_str(),
           r.at(r.number, misplaced).c_str());
  return false;
}

bool read_size_map(reader& r) {
  data_rec& p = r.p;
  r.header("######## size map\n");
  r.begin("the size map's entries");
  r.next();
  p.sizemap = SIZE_MAP_ISOTROPIC;
  if (r.at_end_of_section()) return true;
  if (!size_map_kind_of(r.token, &p.sizemap))
    tqs_log(r.w, "Warning: the size map kind '%s' is read as anisotropic (angle and two sizes)\n",
            tqs_shown(r.token).c_str());
  const bool iso = p.sizemap == SIZE_MAP_ISOTROPIC;
  // the map as HG lays it out, 0 for the points it does not name
  if (!TQ_ALLOC(r.w, p.sizes, h_layout_size(iso ? 1 : 3, p.np), "x_h->carte")) return false;
  for (r.next(); !r.at_end_of_section(); r.next()) {
    chercher_point(p, r.word, &r.hint);
    if (r.hint == 0) {
      // the end of the file: the ';' that ends the map is missing
      TQ_RAISE(r.w, TQ_DATA, "point %s not found (in size map)%s\n", tqs_shown(r.token).c_str(),
               r.at(r.number, r.token == "<EOF>").c_str());
      return false;
    }
    const std::string_view id = p.ids[r.hint].name;
    if (iso) {
      double& size = p.sizes[r.hint];
      if (!r.real(&size)) return false;
      if (size < 0) {  // 0 is no size
        TQ_RAISE(r.w, TQ_DATA, "point %s: size %g is negative (in size map)%s\n",
                 tqs_shown(id).c_str(), size, r.at(r.number).c_str());
        return false;
      }
      continue;
    }
    double* met = &p.sizes[3 * static_cast<size_t>(r.hint - 1)];
    double theta, h1, h2;
    if (!r.real(&theta) || !r.real(&h1) || !r.real(&h2)) return false;
    if (h1 < 0 || h2 < 0) {  // the metric squares them: the sign would be lost
      TQ_RAISE(r.w, TQ_DATA, "point %s: sizes %g and %g must be positive (in size map)%s\n",
               tqs_shown(id).c_str(), h1, h2, r.at(r.number).c_str());
      return false;
    }
    theta_to_met(theta * kRadiansPerDegree, h1, h2, met);
    if (!std::isfinite(met[0]) || !std::isfinite(met[1]) || !std::isfinite(met[2])) {
      TQ_RAISE(r.w, TQ_DATA,
               "point %s: sizes %g and %g give a metric that is not finite (in size map)%s\n",
               tqs_shown(id).c_str(), h1, h2, r.at(r.number).c_str());
      return false;
    }
  }
  return true;
}
}  // namespace

bool size_map_kind_of(std::string_view word, size_map_kind* kind) {
  struct named {
    const char* start;
    size_map_kind kind;
  };
  static const named kNames[] = {{"isotrop", SIZE_MAP_ISOTROPIC}, {"aniso", SIZE_MAP_ANISOTROPIC}};
  for (const named& n : kNames) {
    if (word.compare(0, std::strlen(n.start), n.start) == 0) {
      *kind = n.kind;
      return true;
    }
  }
  *kind = SIZE_MAP_ANISOTROPIC;
  return false;
}

int is_float(std::string_view text) {
  bool letter_d;
  return float_form(text, &letter_d);
}

int is_float(const char* text) { return is_float(std::string_view(text)); }

void read_data(tqw& w, FILE* f, data_rec& p) {
  reader r{w, p};
  if (!tqs_scan_load(w, f, r.text)) return;
  r.src.text = r.text.text;
  r.src.size = r.text.size;
  if (!read_header(r)) return;
  if (!read_points(r)) return;
  if (!read_imposed(r)) return;
  if (!read_segments(r)) return;
  list_categories(r);
  if (!read_point_references(r)) return;
  if (!read_segment_references(r)) return;
  if (!read_subdomains(r)) return;
  read_size_map(r);
}
