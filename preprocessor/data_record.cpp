// The data record's points and segments, and the indexes of their names,
// kept up to date as they are added.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "data_record.h"

namespace {
// The hash of a name, eight characters at a time: names are short, and a
// probe compares the hashes before the names.
uint32_t name_hash(std::string_view name) {
  constexpr uint64_t kMix = 0xff51afd7ed558ccdULL;
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ name.size();
  const char* s = name.data();
  size_t n = name.size();
  for (; n >= 8; s += 8, n -= 8) {
    uint64_t v;
    std::memcpy(&v, s, 8);
    h = (h ^ v) * kMix;
    h ^= h >> 32;
  }
  if (n > 0) {  // the last characters, read in words that may overlap those before
    uint64_t v;
    if (name.size() >= 8) {
      std::memcpy(&v, s + n - 8, 8);
    } else if (n >= 4) {
      uint32_t a, b;
      std::memcpy(&a, s, 4);
      std::memcpy(&b, s + n - 4, 4);
      v = a | static_cast<uint64_t>(b) << 32;
    } else {
      v = static_cast<unsigned char>(s[0]) | static_cast<unsigned char>(s[n / 2]) << 8 |
          static_cast<unsigned char>(s[n - 1]) << 16;
    }
    h = (h ^ v) * kMix;
  }
  h ^= h >> 29;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 32;
  return static_cast<uint32_t>(h);
}

// The first point of the name of a used slot.
int first_point(const data_rec& p, const data_rec::name_entry& e) {
  return e.points > 0 ? e.points : p.point_groups[-1 - e.points].front();
}

// The slot of name (of hash h) in a table: its entry, or the empty slot
// where it goes; name_of gives the name of a used slot. The table is not
// empty.
template <class NameOf>
size_t name_slot(const std::vector<data_rec::name_entry>& table, std::string_view name, uint32_t h,
                 NameOf name_of) {
  const size_t mask = table.size() - 1;
  for (size_t k = h & mask;; k = (k + 1) & mask) {
    const data_rec::name_entry& e = table[k];
    if (e.points == 0 || (e.hash == h && name_of(e) == name)) return k;
  }
}

size_t point_slot(const data_rec& p, std::string_view name, uint32_t h) {
  return name_slot(p.point_names, name, h,
                   [&p](const data_rec::name_entry& e) { return p.ids[first_point(p, e)].name; });
}

size_t spline_slot(const data_rec& p, std::string_view name, uint32_t h) {
  return name_slot(p.spline_names, name, h, [&p](const data_rec::name_entry& e) {
    return std::string_view(p.splines[e.points].id);
  });
}

// A table for n names at most three quarters full: a larger table, the entries
// moved in by their hashes (the names differ: no comparison).
void grow_names(std::vector<data_rec::name_entry>& table, size_t n);
// Room in a table for n names, the check inline.
inline void reserve_names(std::vector<data_rec::name_entry>& table, size_t n) {
  if (4 * n > 3 * table.size()) grow_names(table, n);
}

void grow_names(std::vector<data_rec::name_entry>& table, size_t n) {
  size_t size = 64;
  while (3 * size < 4 * n) size *= 2;
  std::vector<data_rec::name_entry> old;
  tqs_room(old, size);  // a large table in huge pages
  old.assign(size, data_rec::name_entry{0, 0});
  old.swap(table);
  const size_t mask = size - 1;
  for (const data_rec::name_entry& e : old) {
    if (e.points == 0) continue;
    size_t k = e.hash & mask;
    while (table[k].points != 0) k = (k + 1) & mask;
    table[k] = e;
  }
}

}  // namespace

void reserve_point_names(data_rec& p, size_t n) { reserve_names(p.point_names, n); }

void drop_name_indexes(data_rec& p) {
  std::vector<data_rec::name_entry>().swap(p.point_names);
  std::vector<std::vector<int>>().swap(p.point_groups);
  std::vector<data_rec::name_entry>().swap(p.spline_names);
  p.names_used = p.spline_names_used = 0;
}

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
    reserve_names(p.point_names, static_cast<size_t>(p.names_used) + 1);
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
  p.coor.push_back(0);  // its coordinates, set next
  p.coor.push_back(0);
  if (p.ids.size() != static_cast<size_t>(p.np)) p.ids.resize(p.np);
  run_name& id = p.ids.emplace_back();
  if (!name.empty()) id.name = keep_name(p, name);
  return p.points[p.np];
}

bool index_point_name(data_rec& p, int i, uint32_t hash) {
  reserve_names(p.point_names, static_cast<size_t>(p.names_used) + 1);
  data_rec::name_entry& e = p.point_names[point_slot(p, p.ids[i].name, hash)];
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
  reserve_names(p.spline_names, static_cast<size_t>(p.spline_names_used) + 1);
  const uint32_t hash = name_hash(name);
  data_rec::name_entry& e = p.spline_names[spline_slot(p, name, hash)];
  if (e.points == 0) {  // the first of a name stays
    e = data_rec::name_entry{hash, p.nsplines};
    ++p.spline_names_used;
  }
  return sp;
}

std::string_view up_to_nul(std::string_view word) {
  const void* nul = std::memchr(word.data(), '\0', word.size());
  return nul ? word.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - word.data()))
             : word;
}

int chercher_point_indexed(const data_rec& p, std::string_view name, int start) {
  // the first point of that name after start, else the first of all: the
  // circular search from start, through the index of the names
  const data_rec::name_entry* e =
      p.point_names.empty() ? nullptr : &p.point_names[point_slot(p, name, name_hash(name))];
  if (e == nullptr || e->points == 0) return 0;
  if (e->points > 0) return e->points;
  const std::vector<int>& numbers = p.point_groups[-1 - e->points];
  const auto after = std::upper_bound(numbers.begin(), numbers.end(), start);
  return after != numbers.end() ? *after : numbers.front();
}

int chercher_spline(const data_rec& p, std::string_view name) {
  if (p.spline_names.empty()) return 0;
  return p.spline_names[spline_slot(p, name, name_hash(name))].points;
}
