// Escaping of names and lines for a terminal, an XML file and a page's data.
#include "text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
void append_hex(std::string& out, const char* form, unsigned char c) {
  char b[8];
  std::snprintf(b, sizeof b, form, c);
  out += b;
}

// Bytes of the UTF-8 character that starts at s[i], or 0 when none starts
// there (a cut, overlong or surrogate form); XML admits no U+FFFE or U+FFFF.
size_t utf8_length(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t length;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    length = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    length = 3;
    if (c == 0xe0) low = 0xa0;   // no overlong form
    if (c == 0xed) high = 0x9f;  // no surrogate
  } else if (c >= 0xf0 && c <= 0xf4) {
    length = 4;
    if (c == 0xf0) low = 0x90;
    if (c == 0xf4) high = 0x8f;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if (d < (k == 1 ? low : 0x80) || d > (k == 1 ? high : 0xbf)) return 0;
  }
  if (c == 0xef && s[i + 1] == '\xbf' && (s[i + 2] == '\xbe' || s[i + 2] == '\xbf')) return 0;
  return length;
}

// The bytes a form writes as they are: printable ASCII but those of also,
// one entry a byte.
struct kept_bytes {
  bool keep[256];
  constexpr explicit kept_bytes(const char* also) : keep() {
    for (int c = 0x20; c < 0x7f; ++c) keep[c] = true;
    for (; *also; ++also) keep[static_cast<unsigned char>(*also)] = false;
  }
  bool operator()(char ch) const { return keep[static_cast<unsigned char>(ch)]; }
};
constexpr kept_bytes kShownBytes("");
constexpr kept_bytes kGmshBytes("\"\\");
constexpr kept_bytes kFileBytes(" \"\\");  // the blank too, so that a name stays one word

// The byte c as \xNN at out; returns the characters written (4).
size_t escape_byte(char* out, char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const unsigned char u = static_cast<unsigned char>(c);
  out[0] = '\\';
  out[1] = 'x';
  out[2] = kHex[u >> 4];
  out[3] = kHex[u & 15];
  return 4;
}

// The bytes of text that kept keeps as they are, every other as \xNN, cut
// once width characters are out.
std::string escaped(std::string_view text, size_t width, const kept_bytes& kept) {
  std::string out;
  for (size_t i = 0; i < text.size() && out.size() < width;) {
    size_t j = i;
    while (j < text.size() && kept(text[j])) ++j;
    if (j == i) {
      char b[4];
      out.append(b, escape_byte(b, text[i++]));
      continue;
    }
    const size_t n = std::min(j - i, width - out.size());  // a run of kept bytes
    out.append(text.data() + i, n);
    i += n;
  }
  if (out.size() >= width && text.size() > width) out += "...";
  return out;
}
}  // namespace

std::string tqs_shown(std::string_view text, size_t width) {
  return escaped(text, width, kShownBytes);
}

std::string tqs_gmsh_text(const std::string& text, size_t width) {
  return escaped(text, width, kGmshBytes);
}

std::string tqs_shown(const char* text, size_t width) {
  // a terminated string may be long: only what can be shown is copied
  const size_t n = strnlen(text, width + 1);
  return tqs_shown(std::string_view(text, n), width);
}

std::string tqs_xml_text(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t n = utf8_length(text, i);
      if (n == 0) {
        append_hex(out, "\\x%02x", c);
        ++i;
      } else {
        out.append(text, i, n);
        i += n;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (c < 0x20 || c == 0x7f)
          append_hex(out, "\\x%02x", c);
        else
          out += static_cast<char>(c);
    }
  }
  return out;
}

std::string tqs_json_text(const std::string& text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (char ch : text) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (u < 0x20 || ch == '<') {
      append_hex(out, "\\u%04x", u);
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

std::string tqs_file_text(const std::string& text) {
  std::string out(4 * text.size() + 2, '\0');
  out.resize(tqs_file_text_to(&out[0], text));
  return out;
}

size_t tqs_file_text_to(char* out, std::string_view text) {
  char* p = out;
  *p++ = '"';
  for (const char c : text) {
    if (kFileBytes(c))
      *p++ = c;
    else
      p += escape_byte(p, c);
  }
  *p++ = '"';
  return static_cast<size_t>(p - out);
}

bool tqs_file_text_read(const std::string& word, std::string* out) {
  const size_t n = word.size();
  if (n < 2 || word[0] != '"' || word[n - 1] != '"') return false;
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string text;
  for (size_t i = 1; i + 1 < n; ++i) {
    const char c = word[i];
    if (c == '"') return false;
    if (c != '\\') {
      text += c;
      continue;
    }
    if (i + 4 > n - 1 || word[i + 1] != 'x') return false;
    const int hi = digit(word[i + 2]), lo = digit(word[i + 3]);
    if (hi < 0 || lo < 0) return false;
    text += static_cast<char>(hi * 16 + lo);
    i += 3;
  }
  *out = std::move(text);
  return true;
}

std::string tqs_count(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}
