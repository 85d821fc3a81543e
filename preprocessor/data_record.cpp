// Name lookups in the data record.
#include <cstring>

#include "tqg.h"

data_point& new_point(data_rec& p) {
  ++p.np;
  if (p.points.size() <= static_cast<size_t>(p.np)) p.points.resize(p.np + 1);
  data_point& q = p.points[p.np];
  q = data_point();
  return q;
}

void chercher_point(const data_rec& p, const char* name, int* hint) {
  // after the hint up to the last point, then from the first up to the hint:
  // a spline naming its points in order finds each in one comparison
  const int start = *hint >= 0 && *hint <= p.np ? *hint : 0;
  for (int i = start + 1; i <= p.np; ++i) {
    if (p.points[i].id == name) {
      *hint = i;
      return;
    }
  }
  for (int i = 1; i <= start; ++i) {
    if (p.points[i].id == name) {
      *hint = i;
      return;
    }
  }
  *hint = 0;
}

int chercher_spline(const data_rec& p, const char* name) {
  for (int s = 1; s <= p.nsplines; ++s)
    if (p.splines[s].id == name) return s;
  return 0;
}
