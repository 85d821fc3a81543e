// Name lookups in the data record.
#include <algorithm>
#include <cstring>

#include "tqg.h"

data_point& new_point(data_rec& p) {
  ++p.np;
  if (p.points.size() <= static_cast<size_t>(p.np))
    p.points.resize(std::max<size_t>(p.np + 1, 2 * p.points.size()));  // room ahead
  data_point& q = p.points[p.np];
  q = data_point();
  return q;
}

void chercher_point(const data_rec& p, const char* name, int* hint) {
  // the first point of that name after the hint, else the first of all:
  // the circular search from the hint, through an index of the names
  const int start = *hint >= 0 && *hint <= p.np ? *hint : 0;
  if (start < p.np && p.points[start + 1].id == name) {  // lists name points in order
    *hint = start + 1;
    return;
  }
  for (; p.points_named < p.np; ++p.points_named) {
    const int i = p.points_named + 1;
    const std::string& id = p.points[i].id;
    if (id.empty()) continue;
    const auto added = p.point_names.emplace(id, data_rec::name_entry{i, -1});
    if (added.second) continue;
    data_rec::name_entry& e = added.first->second;
    if (e.group < 0) {
      e.group = static_cast<int>(p.point_groups.size());
      p.point_groups.push_back({e.first});
    }
    p.point_groups[e.group].push_back(i);
  }
  const auto found = p.point_names.find(name);
  if (found == p.point_names.end()) {
    *hint = 0;
    return;
  }
  const data_rec::name_entry& e = found->second;
  if (e.group < 0) {
    *hint = e.first;
    return;
  }
  const std::vector<int>& numbers = p.point_groups[e.group];
  const auto after = std::upper_bound(numbers.begin(), numbers.end(), start);
  *hint = after != numbers.end() ? *after : numbers.front();
}

int chercher_spline(const data_rec& p, const char* name) {
  for (; p.splines_named < p.nsplines; ++p.splines_named)
    p.spline_names.emplace(p.splines[p.splines_named + 1].id, p.splines_named + 1);  // keeps the first
  const auto found = p.spline_names.find(name);
  return found == p.spline_names.end() ? 0 : found->second;
}
