// Point categories (the role of a point in the geometry) and physical
// references of points.
#include <string>

#include "data_record.h"
#include "text.h"

namespace {
constexpr const char* kModule = "tqg_m";
constexpr int kSite = 20000;

// A role in words, as it is (is) and as it is refused (cannot); the
// segment's name follows.
struct role_words {
  const char* is;
  const char* cannot;
};
const role_words kRoles[CAT_COUNT] = {
    {"", ""},
    {"is imposed", "cannot be imposed again"},
    {"ends segment", "cannot end"},
    {"lies inside segment", "cannot lie inside"},
    {"is an outer control point of segment", "cannot be an outer control point of"},
};

// "C ends segment BOTTOM (line 12)": a role and where it was given.
std::string role(const data_rec& p, int category, int s, int line, bool refused) {
  const role_words& r = kRoles[category];
  std::string text = refused ? r.cannot : r.is;
  if (s > 0 && s <= p.nsplines) text += " " + tqs_shown(p.splines[s].id);
  if (line > 0) text += " (line " + std::to_string(line) + ")";
  return text;
}
}  // namespace

void init_cat(data_rec& p) {
  static const int kTable[CAT_COUNT][CAT_COUNT] = {
      {0, 1, 2, 3, 4},  // none: takes any role
      {0, 0, 0, 1, 0},  // isolated: may lie inside a spline
      {0, 0, 2, 0, 0},  // end point: may end further splines
      {0, 1, 0, 3, 3},  // interior: may be imposed or control an end
      {0, 0, 0, 3, 4},  // outer control: becomes interior inside a spline
  };
  for (int c = 0; c < CAT_COUNT; ++c)
    for (int r = 0; r < CAT_COUNT; ++r) p.cat_table[c][r] = kTable[c][r];
}

namespace {
// The refusal of a role: status 4, with both roles in words.
void refuse_category(tqw& w, const data_rec& p, int ip, int present, int required, int s,
                     int line) {
  const data_point& point = p.points[ip];
  const std::string_view id = p.ids[ip].name;
  const bool known =
      present >= CAT_NONE && present < CAT_COUNT && required >= CAT_NONE && required < CAT_COUNT;
  std::string words;
  if (known && present != CAT_NONE && required != CAT_NONE) {
    words = ": " + tqs_shown(id) + " " +
            role(p, present, point.role_spline, point.role_line, false) + " and " +
            role(p, required, s, line, true);
  } else if (line > 0) {
    words = " (line " + std::to_string(line) + ")";
  }
  TQ_RAISE(w, TQ_DATA, "point id \"%s\" old category %d required category %d%s\n",
           tqs_shown(id).c_str(), present, required, words.c_str());
}
}  // namespace

void set_category(tqw& w, data_rec& p, int ip, int required, int s, int line) {
  data_point& point = p.points[ip];
  const int present = point.category;
  const bool known =
      present >= CAT_NONE && present < CAT_COUNT && required >= CAT_NONE && required < CAT_COUNT;
  point.category = known ? p.cat_table[present][required] : CAT_NONE;
  if (point.category == CAT_NONE) {
    refuse_category(w, p, ip, present, required, s, line);
    return;
  }
  if (point.category != present) {  // the request that gave the role
    point.role_spline = s;
    point.role_line = line;
  }
}

void set_physique(const tqw& w, data_rec& p, int ip, int v, int line) {
  data_point& point = p.points[ip];
  const std::string_view id = p.ids[ip].name;
  const std::string at = line > 0 ? " (line " + std::to_string(line) + ")" : std::string();
  if (point.ref != 0) {
    tqs_log(w, "Warning: cannot set ref. %d to point %s (phys. %d categ. %d)%s\n", v,
            tqs_shown(id).c_str(), point.ref, point.category, at.c_str());
  } else if (point.category != CAT_ISOLATED && point.category != CAT_END) {
    tqs_log(w, "Warning: cannot set ref. %d to point %s%s\n", v, tqs_shown(id).c_str(), at.c_str());
  } else {
    point.ref = v;
  }
}
