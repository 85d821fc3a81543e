// Name lookups in the data record.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "tqg.h"

data_point& new_point(data_rec& p) {
  ++p.np;
  if (p.points.size() == static_cast<size_t>(p.np)) {
    p.points.emplace_back();  // a fresh point; the vector grows geometrically
    return p.points.back();
  }
  if (p.points.size() < static_cast<size_t>(p.np)) p.points.resize(p.np + 1);
  data_point& q = p.points[p.np];
  q = data_point();
  return q;
}

namespace {
size_t name_hash(std::string_view name) { return std::hash<std::string_view>()(name); }

// The slot of name in the table: its entry, or the empty slot where it goes.
data_rec::name_entry& name_slot(const data_rec& p, std::string_view name) {
  const size_t mask = p.point_names.size() - 1;
  for (size_t k = name_hash(name) & mask;; k = (k + 1) & mask) {
    data_rec::name_entry& e = p.point_names[k];
    if (e.first == 0 || p.points[e.first].id == name) return e;
  }
}

// Room for n names at most half full: a larger table, the names moved in.
void reserve_names(const data_rec& p, size_t n) {
  if (2 * n <= p.point_names.size()) return;
  size_t size = 64;
  while (size < 2 * n) size *= 2;
  std::vector<data_rec::name_entry> old(size, data_rec::name_entry{0, -1});
  old.swap(p.point_names);
  for (const data_rec::name_entry& e : old)
    if (e.first != 0) name_slot(p, p.points[e.first].id) = e;
}
}  // namespace

void chercher_point(const data_rec& p, const char* name, int* hint) {
  // the first point of that name after the hint, else the first of all:
  // the circular search from the hint, through an index of the names
  const int start = *hint >= 0 && *hint <= p.np ? *hint : 0;
  if (start < p.np && p.points[start + 1].id == name) {  // lists name points in order
    *hint = start + 1;
    return;
  }
  if (p.points_named < p.np)
    reserve_names(p, static_cast<size_t>(p.names_used) + p.np - p.points_named);
  for (; p.points_named < p.np; ++p.points_named) {
    const int i = p.points_named + 1;
    const std::string& id = p.points[i].id;
    if (id.empty()) continue;
    data_rec::name_entry& e = name_slot(p, id);
    if (e.first == 0) {
      e = data_rec::name_entry{i, -1};
      ++p.names_used;
      continue;
    }
    if (e.group < 0) {
      e.group = static_cast<int>(p.point_groups.size());
      p.point_groups.push_back({e.first});
    }
    p.point_groups[e.group].push_back(i);
  }
  const data_rec::name_entry* e = p.point_names.empty() ? nullptr : &name_slot(p, name);
  if (e == nullptr || e->first == 0) {
    *hint = 0;
    return;
  }
  if (e->group < 0) {
    *hint = e->first;
    return;
  }
  const std::vector<int>& numbers = p.point_groups[e->group];
  const auto after = std::upper_bound(numbers.begin(), numbers.end(), start);
  *hint = after != numbers.end() ? *after : numbers.front();
}

int chercher_spline(const data_rec& p, const char* name) {
  for (; p.splines_named < p.nsplines; ++p.splines_named)
    p.spline_names.emplace(p.splines[p.splines_named + 1].id, p.splines_named + 1);  // keeps the first
  const auto found = p.spline_names.find(name);
  return found == p.spline_names.end() ? 0 : found->second;
}
