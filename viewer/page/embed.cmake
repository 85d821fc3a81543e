# Writes OUT, a C++ source that holds the page's fixed text: HTML with the
# line "@page.css@" replaced by the file CSS and the line "@page.js@" by JS,
# cut at "@data@" into kPageHead and kPageTail.
#   cmake -DHTML=... -DCSS=... -DJS=... -DOUT=... -P embed.cmake
file(READ "${HTML}" html)
file(READ "${CSS}" css)
file(READ "${JS}" js)
foreach(mark "@page.css@\n" "@page.js@\n" "@data@")
  string(FIND "${html}" "${mark}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${HTML} lacks the mark ${mark}")
  endif()
endforeach()
string(REPLACE "@page.css@\n" "${css}" html "${html}")
string(REPLACE "@page.js@\n" "${js}" html "${html}")
string(FIND "${html}" ")PAGE\"" clash)
if(NOT clash LESS 0)
  message(FATAL_ERROR "the page's text holds )PAGE\", which ends the raw string")
endif()
string(FIND "${html}" "@data@" at)
string(SUBSTRING "${html}" 0 ${at} head)
math(EXPR after "${at} + 6")
string(SUBSTRING "${html}" ${after} -1 tail)
file(WRITE "${OUT}.tmp"
  "// Made by viewer/page/embed.cmake from viewer/page/page.html, page.css and\n"
  "// page.js: edit those.\n"
  "#include \"page_text.h\"\n\n"
  "const char kPageHead[] = R\"PAGE(${head})PAGE\";\n\n"
  "const char kPageTail[] = R\"PAGE(${tail})PAGE\";\n")
file(RENAME "${OUT}.tmp" "${OUT}")
