#include "curve_runs.h"

void index_runs(const mc_data& c, int step, double base, std::vector<curve_run>& runs,
                std::vector<grid_box>& boxes, box_grid& grid) {
  const size_t units = (static_cast<size_t>(c.ninterior) + c.nsplines) / step + 1;
  runs.clear();
  boxes.clear();
  runs.reserve(units / kRunUnits + c.nsplines + 1);
  boxes.reserve(runs.capacity());
  int index = 0;
  for (int is = 1; is <= c.nsplines; ++is) {
    const mc_spline& sp = c.splines[is];
    for (int j = 1; j <= sp.count - step;) {
      curve_run r = {is, j, 1, index};
      grid_box b = unit_box(c, sp, j, step);
      j += step;
      while (r.count < kRunUnits && j <= sp.count - step) {
        const grid_box u = unit_box(c, sp, j, step);
        b.x0 = tq_min(b.x0, u.x0);
        b.x1 = tq_max(b.x1, u.x1);
        b.y0 = tq_min(b.y0, u.y0);
        b.y1 = tq_max(b.y1, u.y1);
        ++r.count;
        j += step;
      }
      index += r.count;
      runs.push_back(r);
      boxes.push_back(padded_box(b, base));
    }
  }
  grid_build(grid, boxes);
}
