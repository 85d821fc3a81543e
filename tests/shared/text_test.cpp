/*
 * Checks how text is escaped for three readers: a terminal, XML, and JSON placed inside a script
 * element. Each table row gives an input and the exact output expected, so both the escapes and
 * the bytes left alone are fixed.
 */
#include "text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(text, a_terminal_sees_printable_ascii_and_escapes_cut_at_80_characters) {
  struct row {
    const char* name;
    std::string in;
    std::string out;
  };
  const std::string long_name(100, 'n');
  // Width counts output characters, with an escape counting as four. In the last row 78 letters
  // leave room for two, yet the escape is written whole, giving 82 before the dots. The NUL row
  // passes its length, since a bare literal would end at the NUL.
  const row rows[] = {
      {"plain name", "P_12.a-b", "P_12.a-b"},
      {"empty", "", ""},
      {"escape sequence", "A\x1b[2J", "A\\x1b[2J"},
      {"tab, newline, delete, high bytes", "a\tb\n\x7f\xc3\xa9", "a\\x09b\\x0a\\x7f\\xc3\\xa9"},
      {"a NUL inside", std::string("a\0b", 3), "a\\x00b"},
      {"80 characters are whole", std::string(80, 'n'), std::string(80, 'n')},
      {"81 are cut", std::string(81, 'n'), std::string(80, 'n') + "..."},
      {"100 are cut", long_name, std::string(80, 'n') + "..."},
      // an escape is never split: the cut comes after it
      {"escape across the cut", std::string(78, 'n') + "\x01" + long_name,
       std::string(78, 'n') + "\\x01..."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.out, tqs_shown(r.in));
  }
  EXPECT_EQ("A\\x1b[2J", tqs_shown("A\x1b[2J"));
  EXPECT_EQ(std::string(80, 'n') + "...", tqs_shown(long_name.c_str()));
  EXPECT_EQ("abcd...", tqs_shown("abcdefgh", 4));  // the width of a shorter field
}

TEST(text, xml_gets_entities_and_no_byte_it_cannot_hold) {
  struct row {
    const char* name;
    std::string in;
    std::string out;
  };
  // Bytes that form no valid UTF-8 character are escaped one by one, while valid sequences pass
  // unchanged. An ampersand is escaped even where it already starts an entity, so the reader gets
  // back the text as it was. The literal of the lone byte is split because \x80b would read as one
  // longer hex escape.
  const row rows[] = {
      {"plain", "x.0.0: 5 curves", "x.0.0: 5 curves"},
      {"markup", "a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d&apos;"},
      {"an entity stays text", "&amp;", "&amp;amp;"},
      {"control bytes", "a\x1b[2J\tb", "a\\x1b[2J\\x09b"},
      {"UTF-8 kept", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"lone continuation byte",
       "a\x80"
       "b",
       "a\\x80b"},
      {"cut character at the end", "a\xe2\x82", "a\\xe2\\x82"},
      {"overlong form", "\xc0\xaf", "\\xc0\\xaf"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"not a character", "\xef\xbf\xbf", "\\xef\\xbf\\xbf"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.out, tqs_xml_text(r.in));
  }
}

TEST(text, json_strings_cannot_end_the_script_that_holds_them) {
  struct row {
    const char* name;
    std::string in;
    std::string out;
  };
  const row rows[] = {
      {"plain", "x.0.0", "\"x.0.0\""},
      {"quotes and backslashes", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"control bytes", "a\nb\x1b", "\"a\\u000ab\\u001b\""},
      {"end of the script", "</script><!--", "\"\\u003c/script>\\u003c!--\""},
      {"UTF-8 and apostrophes kept", "\xc3\xa9'&", "\"\xc3\xa9'&\""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.out, tqs_json_text(r.in));
  }
}

}  // namespace
