// Point categories (the role of a point in the geometry) and physical
// references of points.
#include "data_record.h"
#include "text.h"

namespace {
constexpr const char* kModule = "tqg_m";
constexpr int kSite = 20000;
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

void set_category(tqw& w, data_rec& p, int ip, int required) {
  data_point& point = p.points[ip];
  const int present = point.category;
  const bool known =
      present >= CAT_NONE && present < CAT_COUNT && required >= CAT_NONE && required < CAT_COUNT;
  point.category = known ? p.cat_table[present][required] : CAT_NONE;
  if (point.category == CAT_NONE)
    TQ_RAISE(w, TQ_DATA, "point id \"%s\" old category %d required category %d\n",
             tqs_shown(point.id).c_str(), present, required);
}

void set_physique(const tqw& w, data_point& point, int v) {
  if (point.ref != 0) {
    tqs_log(w, "Warning: cannot set ref. %d to point %s (phys. %d categ. %d)\n", v,
            tqs_shown(point.id).c_str(), point.ref, point.category);
  } else if (point.category != CAT_ISOLATED && point.category != CAT_END) {
    tqs_log(w, "Warning: cannot set ref. %d to point %s\n", v, tqs_shown(point.id).c_str());
  } else {
    point.ref = v;
  }
}
