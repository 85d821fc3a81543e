#include "box_grid.h"

#include <cmath>

namespace {
// A box touching more cells than this is kept apart.
constexpr long long kMaxCells = 256;
// Cell coordinates stay below 2^31 so that a key holds both.
constexpr double kMaxIndex = 2147483647.0;

long long index_of(double v, double origin, double inverse) {
  const double f = (v - origin) * inverse;
  // not below the origin: truncation is the floor
  return !(f > 0) ? 0 : f > kMaxIndex ? static_cast<long long>(kMaxIndex) : static_cast<long long>(f);
}

template <class F>
void each_cell(const box_grid& g, const grid_box& b, F f) {
  long long i0, j0, i1, j1;
  grid_cell(g, b.x0, b.y0, &i0, &j0);
  grid_cell(g, b.x1, b.y1, &i1, &j1);
  if ((i1 - i0 + 1) * (j1 - j0 + 1) > kMaxCells) {
    f(~0ULL);  // kept apart
    return;
  }
  for (long long i = i0; i <= i1; ++i)
    for (long long j = j0; j <= j1; ++j) f(grid_key(i, j));
}
}  // namespace

void grid_cell(const box_grid& g, double x, double y, long long* i, long long* j) {
  *i = index_of(x, g.x0, g.inverse);
  *j = index_of(y, g.y0, g.inverse);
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
  // not so fine that the grid outgrows the boxes: at most about 4 n cells
  // over the domain, whatever the median
  const double span = std::max(x1 - x0, y1 - y0);
  const double coarsest_needed = span / (2 * std::sqrt(static_cast<double>(n)));
  if (!(cell >= coarsest_needed)) cell = coarsest_needed;
  if (!(cell > 0)) cell = 1;
  g.x0 = x0;
  g.y0 = y0;
  g.cell = cell;
  g.inverse = 1 / cell;

  // count the entries of every box, then a counting sort by bucket
  size_t entries = 0;
  for (size_t b = 0; b < n; ++b)
    each_cell(g, boxes[b], [&](unsigned long long key) {
      if (key == ~0ULL)
        g.large.push_back(static_cast<int>(b));
      else
        ++entries;
    });
  int bits = 1;
  while ((size_t{1} << bits) < entries && bits < 30) ++bits;
  g.shift = 64 - bits;
  const int buckets = 1 << bits;
  g.start.assign(static_cast<size_t>(buckets) + 1, 0);
  for (size_t b = 0; b < n; ++b)
    each_cell(g, boxes[b], [&](unsigned long long key) {
      if (key != ~0ULL) ++g.start[grid_bucket(g, key) + 1];
    });
  for (int b = 0; b < buckets; ++b) g.start[b + 1] += g.start[b];
  g.keys.resize(entries);
  g.items.resize(entries);
  std::vector<int> fill(g.start.begin(), g.start.end() - 1);
  for (size_t b = 0; b < n; ++b)
    each_cell(g, boxes[b], [&](unsigned long long key) {
      if (key == ~0ULL) return;
      const int p = fill[grid_bucket(g, key)]++;
      g.keys[p] = key;
      g.items[p] = static_cast<int>(b);
    });
}
