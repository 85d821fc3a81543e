// Name lookups in the data record.
#include <cstring>

#include "tqg.h"

void chercher_point(const data_rec& p, const char* name, int* hint) {
  // after the hint up to the last point, then from the first up to the hint:
  // a spline naming its points in order finds each in one comparison
  const int start = *hint >= 0 && *hint <= p.np ? *hint : 0;
  for (int i = start + 1; i <= p.np; ++i) {
    if (std::strcmp(p.points[i].id, name) == 0) {
      *hint = i;
      return;
    }
  }
  for (int i = 1; i <= start; ++i) {
    if (std::strcmp(p.points[i].id, name) == 0) {
      *hint = i;
      return;
    }
  }
  *hint = 0;
}

int chercher_spline(const data_rec& p, const char* name) {
  for (int s = 1; s <= p.nsplines; ++s)
    if (std::strcmp(p.splines[s].id, name) == 0) return s;
  return 0;
}
