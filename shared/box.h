// An axis-aligned box (x0, y0) - (x1, y1), grown point by point. A new box
// is empty (x0 > x1); extend keeps the corner it has when a value ties it
// and leaves out a value that is not a number.
#pragma once

#include <cmath>

struct tq_box {
  double x0 = HUGE_VAL, y0 = HUGE_VAL;    // lower corner
  double x1 = -HUGE_VAL, y1 = -HUGE_VAL;  // upper corner

  bool empty() const { return !(x0 <= x1 && y0 <= y1); }
  void extend(double x, double y) {
    if (x < x0) x0 = x;
    if (x > x1) x1 = x;
    if (y < y0) y0 = y;
    if (y > y1) y1 = y;
  }
  void extend(const double p[2]) { extend(p[0], p[1]); }
  void extend(const tq_box& b) {
    if (b.empty()) return;
    extend(b.x0, b.y0);
    extend(b.x1, b.y1);
  }
  // Whether (x, y) lies in the box, its sides included.
  bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  bool contains(const double p[2]) const { return contains(p[0], p[1]); }
  // Whether b lies in the box, sides included (an empty b in none).
  bool contains(const tq_box& b) const {
    return !b.empty() && contains(b.x0, b.y0) && contains(b.x1, b.y1);
  }
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
  double diagonal() const { return std::hypot(width(), height()); }
  // The box, or the point (0, 0) when it is empty.
  tq_box or_origin() const { return empty() ? tq_box{0, 0, 0, 0} : *this; }
};
