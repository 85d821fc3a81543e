#include "box_grid.h"

#include <cmath>

namespace {
long long index_of(double v, double origin, double inverse, long long cells) {
  const double f = (v - origin) * inverse;
  // not below the origin: truncation is the floor
  if (!(f > 0)) return 0;
  return f >= static_cast<double>(cells - 1) ? cells - 1 : static_cast<long long>(f);
}

// Calls f(cell) for every cell of box b, or f(-1) when b is kept apart.
template <class F>
void each_cell(const box_grid& g, const grid_box& b, F f) {
  long long i0, j0, i1, j1;
  grid_cell(g, b.x0, b.y0, &i0, &j0);
  grid_cell(g, b.x1, b.y1, &i1, &j1);
  if ((i1 - i0 + 1) * (j1 - j0 + 1) > kGridMaxCells) {
    f(-1);
    return;
  }
  for (long long j = j0; j <= j1; ++j)
    for (long long i = i0; i <= i1; ++i) f(i + g.nx * j);
}
}  // namespace

void grid_cell(const box_grid& g, double x, double y, long long* i, long long* j) {
  *i = index_of(x, g.x0, g.inverse, g.nx);
  *j = index_of(y, g.y0, g.inverse, g.ny);
}

void grid_build(box_grid& g, const std::vector<grid_box>& boxes) {
  const size_t n = boxes.size();
  g = box_grid();
  if (n == 0) return;
  double x0 = boxes[0].x0, y0 = boxes[0].y0, x1 = boxes[0].x1, y1 = boxes[0].y1;
  std::vector<double> extent(n);
  for (size_t i = 0; i < n; ++i) {
    const grid_box& b = boxes[i];
    if (b.x0 < x0) x0 = b.x0;
    if (b.y0 < y0) y0 = b.y0;
    if (b.x1 > x1) x1 = b.x1;
    if (b.y1 > y1) y1 = b.y1;
    const double w = b.x1 - b.x0, h = b.y1 - b.y0;
    extent[i] = w > h ? w : h;
  }
  std::nth_element(extent.begin(), extent.begin() + n / 2, extent.end());
  // twice the median extent: most boxes touch one to four cells
  double cell = 2 * extent[n / 2];
  // not so fine that the grid outgrows the boxes: at most about 2 sqrt(n)
  // cells along a side, whatever the median
  const double span = std::max(x1 - x0, y1 - y0);
  const double coarsest_needed = span / (2 * std::sqrt(static_cast<double>(n)));
  if (!(cell >= coarsest_needed)) cell = coarsest_needed;
  if (!(cell > 0)) cell = 1;
  g.x0 = x0;
  g.y0 = y0;
  g.cell = cell;
  g.inverse = 1 / cell;
  const double side = 2 * std::sqrt(static_cast<double>(n)) + 2;  // rounding aside
  g.nx = static_cast<long long>(std::fmin((x1 - x0) * g.inverse, side)) + 1;
  g.ny = static_cast<long long>(std::fmin((y1 - y0) * g.inverse, side)) + 1;

  // a counting sort of the entries by cell, boxes in order within a cell
  g.start.assign(static_cast<size_t>(g.nx * g.ny) + 1, 0);
  for (size_t b = 0; b < n; ++b)
    each_cell(g, boxes[b], [&](long long c) {
      if (c < 0)
        g.large.push_back(static_cast<int>(b));
      else
        ++g.start[c + 1];
    });
  for (size_t c = 1; c < g.start.size(); ++c) g.start[c] += g.start[c - 1];
  g.items.resize(static_cast<size_t>(g.start.back()));
  // start[c] runs through cell c, ending where cell c + 1 begins
  for (size_t b = 0; b < n; ++b)
    each_cell(g, boxes[b], [&](long long c) {
      if (c >= 0) g.items[g.start[c]++] = static_cast<int>(b);
    });
  for (size_t c = g.start.size() - 1; c > 0; --c) g.start[c] = g.start[c - 1];
  g.start[0] = 0;
}
