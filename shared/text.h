// Text that reaches a terminal, a page or a picture: each target's escaping
// in one place. Names and lines come from the user's files and may hold any
// byte; what they become here cannot move a cursor, break a tag or end a
// script.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Characters of a name or a line that a log line or a message shows.
constexpr size_t kShownWidth = 80;

// A name or a line as a log line or a message shows it: printable ASCII as
// it is, every other byte as \xNN; cut once width characters are shown
// (an escape is never split), with "..." when the text is longer than width.
std::string tqs_shown(std::string_view text, size_t width = kShownWidth);
// The same for a terminated string.
std::string tqs_shown(const char* text, size_t width = kShownWidth);

// A count and its noun, in the singular for one: "1 point", "3 points".
std::string tqs_count(long long n, const char* one, const char* many);

// A name inside the double quotes of a Gmsh file (a physical group's name
// in an MSH file or a script): as tqs_shown, with '"' and '\' as \xNN too
// (Gmsh reads no escape there).
std::string tqs_gmsh_text(const std::string& text, size_t width = kShownWidth);

// Text and attribute content of an XML file (the SVG picture): & < > " ' as
// entities; a control byte, and a byte that is no part of a UTF-8
// character, as the text \xNN (XML admits neither).
std::string tqs_xml_text(const std::string& text);

// A JSON string, quotes included, that can sit inside an HTML script
// element: " and \ escaped, control bytes and < as \u00NN (so that no
// "</script>" or "<!--" appears in the data).
std::string tqs_json_text(const std::string& text);

// A name as a file of the run keeps it, in one word: between double quotes,
// printable ASCII but '"' and '\' as it is, every other byte (the blank
// too) as \xNN; the empty name is "".
std::string tqs_file_text(const std::string& text);
// The same written at out, which has room for 4 * text.size() + 2
// characters; returns the length written.
size_t tqs_file_text_to(char* out, std::string_view text);
// The name that word holds in that form; false (out unchanged) for a word
// that is not of that form.
bool tqs_file_text_read(const std::string& word, std::string* out);
