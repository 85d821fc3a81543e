#include "box_grid.h"

#include <cmath>

namespace {
// A box touching more cells than this is kept apart.
constexpr long long kMaxCells = 256;
// Cell coordinates stay below 2^31 so that a key holds both.
constexpr double kMaxIndex = 2147483647.0;

long long index_of(double v, double origin, double cell) {
  const double f = std::floor((v - origin) / cell);
  return f < 0 ? 0 : f > kMaxIndex ? static_cast<long long>(kMaxIndex) : static_cast<long long>(f);
}
}  // namespace

void grid_cell(const box_grid& g, double x, double y, long long* i, long long* j) {
  *i = index_of(x, g.x0, g.cell);
  *j = index_of(y, g.y0, g.cell);
}

void grid_build(box_grid& g, const std::vector<grid_box>& boxes) {
  const size_t n = boxes.size();
  g = box_grid();
  if (n == 0) return;
  double x0 = boxes[0].x0, y0 = boxes[0].y0, x1 = boxes[0].x1, y1 = boxes[0].y1;
  std::vector<double> extent(n);
  for (size_t i = 0; i < n; ++i) {
    const grid_box& b = boxes[i];
    x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    extent[i] = std::max(b.x1 - b.x0, b.y1 - b.y0);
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

  // the cells of every box, then a counting sort of the entries by bucket
  std::vector<unsigned long long> keys;
  std::vector<int> items;
  keys.reserve(2 * n);
  items.reserve(2 * n);
  for (size_t b = 0; b < n; ++b) {
    long long i0, j0, i1, j1;
    grid_cell(g, boxes[b].x0, boxes[b].y0, &i0, &j0);
    grid_cell(g, boxes[b].x1, boxes[b].y1, &i1, &j1);
    if ((i1 - i0 + 1) * (j1 - j0 + 1) > kMaxCells) {
      g.large.push_back(static_cast<int>(b));
      continue;
    }
    for (long long i = i0; i <= i1; ++i)
      for (long long j = j0; j <= j1; ++j) {
        keys.push_back(grid_key(i, j));
        items.push_back(static_cast<int>(b));
      }
  }
  int bits = 1;
  while ((size_t{1} << bits) < keys.size() && bits < 30) ++bits;
  g.shift = 64 - bits;
  const int buckets = 1 << bits;
  g.start.assign(static_cast<size_t>(buckets) + 1, 0);
  for (unsigned long long k : keys) ++g.start[grid_bucket(g, k) + 1];
  for (int b = 0; b < buckets; ++b) g.start[b + 1] += g.start[b];
  g.keys.resize(keys.size());
  g.items.resize(items.size());
  std::vector<int> fill(g.start.begin(), g.start.end() - 1);
  for (size_t e = 0; e < keys.size(); ++e) {
    const int p = fill[grid_bucket(g, keys[e])]++;
    g.keys[p] = keys[e];
    g.items[p] = items[e];
  }
}
