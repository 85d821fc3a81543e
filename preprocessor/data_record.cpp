// The data record's points and segments, and the indexes of their names,
// kept up to date as they are added.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "data_record.h"

namespace {
uint32_t name_hash(std::string_view name) {
  return static_cast<uint32_t>(std::hash<std::string_view>()(name));
}

// The first point of the name of a used slot.
int first_point(const data_rec& p, const data_rec::name_entry& e) {
  return e.points > 0 ? e.points : p.point_groups[-1 - e.points].front();
}

// The slot of name (of hash h) in the table: its entry, or the empty slot
// where it goes. The table is not empty.
size_t name_slot(const data_rec& p, std::string_view name, uint32_t h) {
  const size_t mask = p.point_names.size() - 1;
  for (size_t k = h & mask;; k = (k + 1) & mask) {
    const data_rec::name_entry& e = p.point_names[k];
    if (e.points == 0 || (e.hash == h && p.points[first_point(p, e)].id == name)) return k;
  }
}

// Room for n names at most half full: a larger table, the entries moved in
// by their hashes (the names differ: no comparison).
void reserve_names(data_rec& p, size_t n) {
  if (2 * n <= p.point_names.size()) return;
  size_t size = 64;
  while (size < 2 * n) size *= 2;
  std::vector<data_rec::name_entry> old;
  tqs_room(old, size);  // a large table in huge pages
  old.assign(size, data_rec::name_entry{0, 0});
  old.swap(p.point_names);
  const size_t mask = size - 1;
  for (const data_rec::name_entry& e : old) {
    if (e.points == 0) continue;
    size_t k = e.hash & mask;
    while (p.point_names[k].points != 0) k = (k + 1) & mask;
    p.point_names[k] = e;
  }
}

}  // namespace

void reserve_point_names(data_rec& p, size_t n) { reserve_names(p, n); }

namespace {
// A copy of name in the record's name blocks.
std::string_view keep_name(data_rec& p, std::string_view name) {
  if (name.size() > p.name_room) {
    const size_t block = std::max<size_t>(name.size(), 1 << 16);
    p.name_blocks.emplace_back(new char[block]);
    p.name_at = p.name_blocks.back().get();
    p.name_room = block;
  }
  char* at = p.name_at;
  std::memcpy(at, name.data(), name.size());
  p.name_at += name.size();
  p.name_room -= name.size();
  return std::string_view(at, name.size());
}
}  // namespace

data_point& new_point(data_rec& p, std::string_view name) {
  if (name.empty()) return new_point_unindexed(p, name, nullptr);
  uint32_t hash;
  data_point& q = new_point_unindexed(p, name, &hash);
  index_point_name(p, p.np, hash);
  return q;
}

data_point& new_point_unindexed(data_rec& p, std::string_view name, uint32_t* hash) {
  if (!name.empty()) {
    reserve_names(p, static_cast<size_t>(p.names_used) + 1);
    *hash = name_hash(name);
    __builtin_prefetch(&p.point_names[*hash & (p.point_names.size() - 1)], 1);
  }
  ++p.np;
  if (p.points.size() == static_cast<size_t>(p.np)) {
    p.points.emplace_back();  // a fresh point; the vector grows geometrically
  } else {
    if (p.points.size() < static_cast<size_t>(p.np)) p.points.resize(p.np + 1);
    p.points[p.np] = data_point();
  }
  data_point& q = p.points[p.np];
  q.id = name.empty() ? std::string_view() : keep_name(p, name);
  return q;
}

bool index_point_name(data_rec& p, int i, uint32_t hash) {
  reserve_names(p, static_cast<size_t>(p.names_used) + 1);
  data_rec::name_entry& e = p.point_names[name_slot(p, p.points[i].id, hash)];
  if (e.points == 0) {
    e = data_rec::name_entry{hash, i};
    ++p.names_used;
    return true;
  }
  if (e.points > 0) {
    p.point_groups.push_back({e.points});
    e.points = -static_cast<int>(p.point_groups.size());
  }
  p.point_groups[-1 - e.points].push_back(i);  // points come in increasing numbers
  return false;
}

data_spline& new_spline(data_rec& p, std::string_view name) {
  ++p.nsplines;
  p.splines.resize(p.nsplines + 1);
  data_spline& sp = p.splines[p.nsplines];
  sp = data_spline();
  sp.id = name;
  p.spline_names.emplace(sp.id, p.nsplines);  // keeps the first of a name
  return sp;
}

std::string_view up_to_nul(std::string_view word) {
  const void* nul = std::memchr(word.data(), '\0', word.size());
  return nul ? word.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - word.data()))
             : word;
}

void chercher_point(const data_rec& p, std::string_view name, int* hint) {
  // the first point of that name after the hint, else the first of all:
  // the circular search from the hint, through the index of the names
  const int start = *hint >= 0 && *hint <= p.np ? *hint : 0;
  if (start < p.np && p.points[start + 1].id == name) {  // lists name points in order
    *hint = start + 1;
    return;
  }
  const data_rec::name_entry* e =
      p.point_names.empty() ? nullptr : &p.point_names[name_slot(p, name, name_hash(name))];
  if (e == nullptr || e->points == 0) {
    *hint = 0;
    return;
  }
  if (e->points > 0) {
    *hint = e->points;
    return;
  }
  const std::vector<int>& numbers = p.point_groups[-1 - e->points];
  const auto after = std::upper_bound(numbers.begin(), numbers.end(), start);
  *hint = after != numbers.end() ? *after : numbers.front();
}

int chercher_spline(const data_rec& p, std::string_view name) {
  const auto found = p.spline_names.find(std::string(name));
  return found == p.spline_names.end() ? 0 : found->second;
}
