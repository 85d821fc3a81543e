// The page's fixed text around its data: the HTML of viewer/page/page.html
// with its style (page.css) and script (page.js), embedded at build time.
#pragma once

extern const char kPageHead[];  // everything before the data
extern const char kPageTail[];  // everything after the data
