// Name lookups in the data record.
#include <algorithm>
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
  // the first point of that name after the hint, else the first of all:
  // the circular search from the hint, through an index of the names
  for (; p.points_named < p.np; ++p.points_named) {
    const data_point& q = p.points[p.points_named + 1];
    if (!q.id.empty()) p.point_names[q.id].push_back(p.points_named + 1);
  }
  const auto found = p.point_names.find(name);
  if (found == p.point_names.end()) {
    *hint = 0;
    return;
  }
  const std::vector<int>& numbers = found->second;
  const int start = *hint >= 0 && *hint <= p.np ? *hint : 0;
  const auto after = std::upper_bound(numbers.begin(), numbers.end(), start);
  *hint = after != numbers.end() ? *after : numbers.front();
}

int chercher_spline(const data_rec& p, const char* name) {
  for (; p.splines_named < p.nsplines; ++p.splines_named)
    p.spline_names.emplace(p.splines[p.splines_named + 1].id, p.splines_named + 1);  // keeps the first
  const auto found = p.spline_names.find(name);
  return found == p.spline_names.end() ? 0 : found->second;
}
