// The faces that G's subdomain entries name: the loops of the curves, the
// hole of each clockwise loop, and the point queries over an index of the
// loops (a grid of their boxes, horizontal bands of a long loop's sides).
#include "faces.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace {
// Half-edges: curve i walked along is 2(i-1), against it 2(i-1)+1.
int half(int curve, bool along) { return 2 * (curve - 1) + (along ? 0 : 1); }
int curve_of(int h) { return h / 2 + 1; }
bool along(int h) { return h % 2 == 0; }
int half_of_step(int step) { return step > 0 ? half(step, true) : half(-step, false); }

// Loops with fewer sides are tested side by side, without bands.
constexpr int kBandedSides = 64;
// The bands of a loop list each side at most this many times on average.
constexpr int kBandEntriesPerSide = 8;

// The walks along the curves of a mesh. Only curve ends join curves: the
// tables are over them, not over every node.
struct walker {
  const face_curves& c;
  std::vector<int> ends;         // the nodes that end a curve of two nodes or more, increasing
  std::vector<int> leave_start;  // end e's half-edges: leave[leave_start[e]] ..
  std::vector<int> leave;        //   leave[leave_start[e + 1] - 1], increasing (by next)
  std::vector<int> start_end;    // per half-edge: the end it starts at (-1: fewer than two nodes)

  explicit walker(const face_curves& mesh) : c(mesh) {
    std::vector<std::pair<int, int>> at;  // node, a half-edge that starts there
    at.reserve(2 * static_cast<size_t>(c.ncurves));
    for (int i = 1; i <= c.ncurves; ++i) {
      const face_curve& s = c.curves[i];
      if (s.count < 2) continue;
      at.emplace_back(s.points[1], half(i, true));
      at.emplace_back(s.points[s.count], half(i, false));
    }
    std::sort(at.begin(), at.end());
    leave.reserve(at.size());
    ends.reserve(at.size());
    leave_start.reserve(at.size() + 1);
    start_end.assign(2 * static_cast<size_t>(c.ncurves), -1);
    for (size_t k = 0; k < at.size(); ++k) {
      if (k == 0 || at[k].first != at[k - 1].first) {
        ends.push_back(at[k].first);
        leave_start.push_back(static_cast<int>(k));
      }
      leave.push_back(at[k].second);
      start_end[at[k].second] = static_cast<int>(ends.size()) - 1;
    }
    leave_start.push_back(static_cast<int>(at.size()));
  }
  // The node at position k of half-edge h's walk (k from 1).
  int node(int h, int k) const {
    const face_curve& s = c.curves[curve_of(h)];
    return along(h) ? s.points[k] : s.points[s.count + 1 - k];
  }
  int count(int h) const { return c.curves[curve_of(h)].count; }
  void direction(int a, int b, double d[2]) const {
    const double* p = node_xy(c, a);
    const double* q = node_xy(c, b);
    d[0] = q[0] - p[0];
    d[1] = q[1] - p[1];
  }
  // The half-edge that turns most to the left after h; going back along h
  // itself only at a dead end.
  int next(int h) const {
    const int n = count(h), end = node(h, n);
    double in[2];
    direction(node(h, n - 1), end, in);
    const int back = h ^ 1;
    int best = back;
    double best_turn = -HUGE_VAL;
    const int e = start_end[h ^ 1];                               // where h ends
    const bool alone = leave_start[e + 1] - leave_start[e] == 2;  // one way on besides back
    for (int at = leave_start[e]; at < leave_start[e + 1]; ++at) {
      const int o = leave[at];
      if (o == back) continue;
      double out[2];
      direction(end, node(o, 2), out);
      const double cross = in[0] * out[1] - in[1] * out[0], dot = in[0] * out[0] + in[1] * out[1];
      if (alone) {  // any turn beats -HUGE_VAL but one that is not a number
        if (cross == cross && dot == dot) best = o;
        continue;
      }
      const double turn = std::atan2(cross, dot);
      if (turn > best_turn) {
        best_turn = turn;
        best = o;
      }
    }
    return best;
  }
};

int find(std::vector<int>& parent, int x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

// Every node of a loop in walking order (each step's last node is the next
// step's first and is taken once).
template <class F>
void loop_nodes(const walker& wk, int_run steps, F f) {
  for (int step : steps) {
    const face_curve& s = wk.c.curves[step > 0 ? step : -step];
    if (step > 0)
      for (int k = 1; k < s.count; ++k) f(s.points[k]);
    else
      for (int k = s.count; k > 1; --k) f(s.points[k]);
  }
}

// Whether side (u, v) flips the even-odd count of a ray from p to the right.
bool crosses(const double* u, const double* v, const double p[2]) {
  return (u[1] > p[1]) != (v[1] > p[1]) &&
         p[0] < u[0] + (p[1] - u[1]) * (v[0] - u[0]) / (v[1] - u[1]);
}

// std::fmin and std::fmax (the other value when one is not a number), inline.
double least(double a, double b) { return b < a || a != a ? b : a; }
double greatest(double a, double b) { return b > a || a != a ? b : a; }

// The band of height y in a loop's bands (clamped: monotone in y).
int band_of(const face_index::bands& b, double y) {
  const double f = (y - b.y0) * b.inverse;
  if (!(f > 0)) return 0;
  return f >= b.count - 1 ? b.count - 1 : static_cast<int>(f);
}

// Lists the sides of loop l by the bands they cross, for a loop with many
// sides; the bands are halved until no side is listed too often. span
// holds each side's lowest and highest band (-1: a level side, which never
// flips the count), as the last count of bands puts them.
void index_sides(const face_curves& c, face_index& x, int l, const tq_box& box,
                 std::vector<std::pair<int, int>>& span) {
  const int first = x.ring_start[l], sides = x.ring_start[l + 1] - first;
  if (sides < kBandedSides || !(box.height() > 0)) return;
  x.bands_of[l] = static_cast<int>(x.loop_bands.size());
  x.loop_bands.emplace_back();
  face_index::bands& b = x.loop_bands.back();
  span.resize(sides);
  b.y0 = box.y0;
  long long entries = 0;
  for (b.count = sides / 2;; b.count /= 2) {
    b.inverse = b.count / box.height();
    entries = 0;
    for (int s = 0; s < sides; ++s) {
      const double* u = node_xy(c, x.ring[first + s]);
      const double* v = node_xy(c, x.ring[first + (s + 1 == sides ? 0 : s + 1)]);
      if (u[1] == v[1]) {
        span[s] = {-1, -1};
        continue;
      }
      span[s] = {band_of(b, least(u[1], v[1])), band_of(b, greatest(u[1], v[1]))};
      entries += span[s].second - span[s].first + 1;
    }
    if (entries <= static_cast<long long>(kBandEntriesPerSide) * sides || b.count == 1) break;
  }
  b.first = static_cast<int>(x.band_start.size());
  const size_t base = x.band_sides.size();
  std::vector<int> count(b.count + 1, 0);
  for (int s = 0; s < sides; ++s)
    for (int k = span[s].first; k <= span[s].second && k >= 0; ++k) ++count[k + 1];
  for (int k = 1; k <= b.count; ++k) count[k] += count[k - 1];
  for (int k = 0; k < b.count; ++k) x.band_start.push_back(static_cast<int>(base) + count[k]);
  x.band_sides.resize(base + static_cast<size_t>(entries));
  for (int s = 0; s < sides; ++s)
    for (int k = span[s].first; k <= span[s].second && k >= 0; ++k)
      x.band_sides[base + count[k]++] = s;
}

// The loops whose boxes hold p, increasing, each once.
std::vector<int> loops_at(const domain_faces& d, const double p[2]) {
  std::vector<int> found;
  const face_index& x = d.index;
  grid_query(x.grid, grid_box{p[0], p[1], p[0], p[1]}, [&](int item) {
    const int l = x.grid_loop[item];
    if (d.loops[l].box.contains(p)) found.push_back(l);
  });
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// The innermost counter-clockwise loop of another component around loop l
// (-1: none); of two of the same area, the first. The candidates come from
// the grid in any order, some more than once: a loop is tested only when it
// would come before the best so far.
int innermost_around(const face_curves& c, const domain_faces& d, int l) {
  const face_index& x = d.index;
  const double* p = node_xy(c, x.ring[x.ring_start[l]]);
  const int component = d.loops[l].component;
  int best = -1;
  grid_query(x.grid, grid_box{p[0], p[1], p[0], p[1]}, [&](int item) {
    const int o = x.grid_loop[item];
    const face_loop& L = d.loops[o];
    if (L.area <= 0 || L.component == component || !L.box.contains(p)) return;
    if (best >= 0 && (L.area > d.loops[best].area || (L.area == d.loops[best].area && o >= best)))
      return;
    if (inside_loop(c, d, o, p)) best = o;
  });
  return best;
}

// Walks every loop of the curves and indexes them.
void trace_loops(const face_curves& c, const walker& wk, domain_faces& d,
                 std::vector<int>& loop_of) {
  const int halves = 2 * c.ncurves;
  loop_of.assign(halves, -1);
  std::vector<int> parent(wk.ends.size());  // over the curve ends
  std::iota(parent.begin(), parent.end(), 0);
  size_t walked = 0;  // nodes of all the walks, at most
  for (int i = 1; i <= c.ncurves; ++i) {
    const face_curve& s = c.curves[i];
    if (s.count < 2) continue;
    parent[find(parent, wk.start_end[half(i, true)])] = find(parent, wk.start_end[half(i, false)]);
    walked += 2 * static_cast<size_t>(s.count - 1);
  }
  face_index& x = d.index;
  x.ring_start.assign(1, 0);
  x.ring.reserve(walked);
  d.loops.reserve(static_cast<size_t>(halves));  // a loop takes one half-edge at least
  d.steps.reserve(static_cast<size_t>(halves));  // a half-edge is a step of one walk at most
  x.ring_start.reserve(static_cast<size_t>(halves) + 1);
  for (int h0 = 0; h0 < halves; ++h0) {
    if (loop_of[h0] >= 0 || wk.count(h0) < 2) continue;
    face_loop l;
    l.first_step = static_cast<int>(d.steps.size());
    const int id = static_cast<int>(d.loops.size());
    int h = h0;
    bool closed = false;
    for (int steps = 0; steps <= halves; ++steps) {
      if (loop_of[h] >= 0) break;  // met another walk: this one does not close
      loop_of[h] = id;
      d.steps.push_back(along(h) ? curve_of(h) : -curve_of(h));
      const int next = wk.next(h);
      if (next == (h ^ 1)) l.dead_ends.push_back(wk.node(h, wk.count(h)));
      if (next == h0) {
        closed = true;
        break;
      }
      l.stop_curve = curve_of(h);
      l.stop_node = wk.node(h, wk.count(h));
      h = next;
    }
    if (closed) {
      l.stop_curve = l.stop_node = 0;
      l.nsteps = static_cast<int>(d.steps.size()) - l.first_step;
    } else {
      d.steps.resize(static_cast<size_t>(l.first_step));  // no steps: a walk that does not close
      l.dead_ends.clear();
    }
    double twice = 0;
    const double *first = nullptr, *p = nullptr;  // the first node's place, the last one's
    loop_nodes(wk, loop_steps(d, l), [&](int k) {
      x.ring.push_back(k);
      const double* q = node_xy(c, k);
      if (p != nullptr)
        twice += p[0] * q[1] - q[0] * p[1];
      else
        first = q;
      l.box.extend(q);
      p = q;
    });
    if (first != nullptr) twice += p[0] * first[1] - first[0] * p[1];  // the closing side
    l.area = twice / 2;
    l.component = wk.ends[find(parent, wk.start_end[h0])];
    x.ring_start.push_back(static_cast<int>(x.ring.size()));
    d.loops.push_back(std::move(l));
  }

  const int n = static_cast<int>(d.loops.size());
  x.bands_of.assign(n, -1);
  // room for the bands of every long loop at once: a loop lists each side at
  // most kBandEntriesPerSide times in at most half as many bands as sides
  size_t banded = 0;      // sides of the loops with bands
  size_t closed = 0;      // closed loops
  size_t long_loops = 0;  // closed loops of kBandedSides sides or more
  for (int l = 0; l < n; ++l) {
    if (d.loops[l].nsteps == 0) continue;
    ++closed;
    const int sides = x.ring_start[l + 1] - x.ring_start[l];
    if (sides >= kBandedSides) {
      banded += static_cast<size_t>(sides);
      ++long_loops;
    }
  }
  x.loop_bands.reserve(long_loops);
  x.band_sides.reserve(kBandEntriesPerSide * banded);
  x.band_start.reserve(banded / 2 + 1);
  std::vector<grid_box> boxes;
  boxes.reserve(closed);
  x.grid_loop.reserve(closed);
  std::vector<std::pair<int, int>> span;
  for (int l = 0; l < n; ++l) {
    if (d.loops[l].nsteps == 0) continue;
    index_sides(c, x, l, d.loops[l].box, span);
    boxes.push_back(d.loops[l].box);
    x.grid_loop.push_back(l);
  }
  x.band_start.push_back(static_cast<int>(x.band_sides.size()));
  grid_build(x.grid, boxes);
}
}  // namespace

bool inside_loop(const face_curves& c, const domain_faces& d, int l, const double p[2]) {
  const face_index& x = d.index;
  const int first = x.ring_start[l], sides = x.ring_start[l + 1] - first;
  bool inside = false;
  const auto side = [&](int s) {
    const double* u = node_xy(c, x.ring[first + s]);
    const double* v = node_xy(c, x.ring[first + (s + 1 == sides ? 0 : s + 1)]);
    if (crosses(u, v, p)) inside = !inside;
  };
  if (x.bands_of[l] < 0) {
    for (int s = 0; s < sides; ++s) side(s);
    return inside;
  }
  const face_index::bands& b = x.loop_bands[x.bands_of[l]];
  if (!d.loops[l].box.contains(p)) return false;  // no side straddles p's level there
  const int k = b.first + band_of(b, p[1]);
  for (int e = x.band_start[k]; e < x.band_start[k + 1]; ++e) side(x.band_sides[e]);
  return inside;
}

void trace_faces(const g_data& g, const face_curves& c, domain_faces& d) {
  d = domain_faces();
  const walker wk(c);
  std::vector<int> loop_of;
  trace_loops(c, wk, d, loop_of);
  const int n = static_cast<int>(d.loops.size());

  // the loop around each clockwise loop, found once
  face_index& x = d.index;
  x.around.assign(n, -2);
  const auto container = [&](int l) {
    if (x.around[l] == -2) x.around[l] = innermost_around(c, d, l);
    return x.around[l];
  };
  x.face_of_outer.assign(n, -1);
  d.faces.reserve(static_cast<size_t>(g.ndomaines));
  x.face_of_hole.assign(n, -1);
  for (int e = 1; e <= g.ndomaines; ++e) {
    const g_domain& entry = g.domaines[e];
    if (entry.curve < 1 || entry.curve > c.ncurves || c.curves[entry.curve].count < 2) {
      d.problems.push_back({FACE_NO_CURVE, e, -1, -1});
      continue;
    }
    const int l = loop_of[half(entry.curve, entry.orientation == 1)];
    if (d.loops[l].nsteps == 0) {
      d.problems.push_back({FACE_OPEN_WALK, e, l, -1});
      continue;
    }
    int outer = l;
    if (d.loops[l].area <= 0) {
      outer = container(l);
      if (outer < 0) {
        d.problems.push_back({d.loops[l].area < 0 ? FACE_CLOCKWISE_ALONE : FACE_NO_AREA, e, l, -1});
        continue;
      }
    }
    if (x.face_of_outer[outer] >= 0) {
      d.problems.push_back({FACE_NAMED_AGAIN, e, l, x.face_of_outer[outer]});
      continue;
    }
    x.face_of_outer[outer] = static_cast<int>(d.faces.size());
    d.faces.push_back({outer, {}, entry.reference, e});
  }
  if (d.faces.empty()) return;
  // each closed clockwise loop is a hole of the face its container bounds
  for (int h = 0; h < n; ++h) {
    if (!(d.loops[h].area < 0) || d.loops[h].nsteps == 0) continue;
    const int outer = container(h);
    if (outer < 0 || x.face_of_outer[outer] < 0) continue;
    x.face_of_hole[h] = x.face_of_outer[outer];
    d.faces[x.face_of_outer[outer]].holes.push_back(h);
  }
}

int face_holding(const face_curves& c, const domain_faces& d, const double p[2]) {
  const face_index& x = d.index;
  const std::vector<int> loops = loops_at(d, p);
  std::vector<int> held, holed;  // faces whose outer loop, whose hole holds p
  for (int l : loops) {
    if (x.face_of_outer[l] < 0 && x.face_of_hole[l] < 0) continue;
    if (!inside_loop(c, d, l, p)) continue;
    if (x.face_of_outer[l] >= 0) held.push_back(x.face_of_outer[l]);
    if (x.face_of_hole[l] >= 0) holed.push_back(x.face_of_hole[l]);
  }
  int best = -1;
  for (int f : held)
    if ((best < 0 || f < best) && std::find(holed.begin(), holed.end(), f) == holed.end()) best = f;
  return best;
}

face_curves mc_curves(const mc_data& c) {
  face_curves v;
  v.coor = c.coor.data();
  v.np = c.np;
  v.ncurves = c.nsplines;
  v.curves.resize(static_cast<size_t>(c.nsplines) + 1);
  for (int i = 1; i <= c.nsplines; ++i)
    v.curves[i] = {c.splines[i].points.data(), c.splines[i].count};
  return v;
}

face_curves g_curves(const g_data& g) {
  face_curves v;
  v.coor = g.coor.data();
  v.np = g.np;
  v.ncurves = g.nsplines;
  v.curves.resize(static_cast<size_t>(g.nsplines) + 1);
  for (int i = 1; i <= g.nsplines; ++i) {
    const g_spline& from = g.splines[i];
    // positions 2 .. count - 1, as 1 .. count - 2
    if (from.count > 2) v.curves[i] = {from.points.data() + 1, from.count - 2};
  }
  return v;
}

namespace {
// The curve along which the closed walk l reaches node k, or 0.
int curve_reaching(const face_curves& c, const domain_faces& d, const face_loop& l, int k) {
  for (int step : loop_steps(d, l)) {
    const face_curve& s = c.curves[step > 0 ? step : -step];
    if ((step > 0 ? s.points[s.count] : s.points[1]) == k) return step > 0 ? step : -step;
  }
  return 0;
}

// The entry's walk does not close, or turns back at free curve ends: which.
bool open_walk(const face_curves& c, const domain_faces& d, const face_loop& l,
               subdomain_problem& p) {
  std::vector<int> ends;
  if (l.nsteps == 0) {
    if (l.stop_node == 0) return false;
    ends.push_back(l.stop_node);
  } else {
    ends = l.dead_ends;
  }
  if (ends.empty()) return false;
  p.kind = SUBDOMAIN_OPEN_WALK;
  for (int k : ends) {
    if (std::find(p.points.begin(), p.points.end(), k) != p.points.end()) continue;
    p.points.push_back(k);
    p.curves.push_back(l.nsteps == 0 ? l.stop_curve : curve_reaching(c, d, l, k));
  }
  return true;
}

// The closed walk of each step (+i along curve i, -i against it), by
// half_of_step; -1 where none takes it.
std::vector<int> walks_of_steps(const face_curves& c, const domain_faces& d) {
  std::vector<int> walk(2 * static_cast<size_t>(c.ncurves), -1);
  for (size_t l = 0; l < d.loops.size(); ++l)
    for (int step : loop_steps(d, d.loops[l])) walk[half_of_step(step)] = static_cast<int>(l);
  return walk;
}

// innermost_around(l), as trace_faces found it when it looked.
int around_of(const face_curves& c, const domain_faces& d, int l) {
  const int m = d.index.around[l];
  return m != -2 ? m : innermost_around(c, d, l);
}

// What the unnamed faces hold: for each counter-clockwise loop, the
// components of the clockwise loops it holds innermost (the first of them,
// and whether another one comes), and whether a component has a loop that
// bounds a named face or is a hole of one.
struct unnamed_parts {
  struct components {
    int first = 0;        // 0: none
    bool others = false;  // another component than first
  };
  std::vector<components> held;  // per loop
  std::vector<bool> named;       // per component (a node number)
  std::vector<bool> alone;       // per component: the only one held by an unnamed face of
                                 // an unnamed component

  unnamed_parts(const face_curves& c, const domain_faces& d)
      : held(d.loops.size()), named(c.np + 1), alone(c.np + 1) {
    const face_index& x = d.index;
    for (size_t o = 0; o < d.loops.size(); ++o) {
      const face_loop& L = d.loops[o];
      if (x.face_of_outer[o] >= 0 || x.face_of_hole[o] >= 0) named[L.component] = true;
      if (L.nsteps == 0 || !(L.area < 0)) continue;
      const int m = around_of(c, d, static_cast<int>(o));
      if (m < 0) continue;
      components& h = held[m];
      if (h.first == 0)
        h.first = L.component;
      else if (L.component != h.first)
        h.others = true;
    }
    for (size_t m = 0; m < d.loops.size(); ++m) {
      const components& h = held[m];
      if (x.face_of_outer[m] < 0 && h.first != 0 && !h.others && !named[d.loops[m].component])
        alone[h.first] = true;
    }
  }
};

// Whether a face's outer loop l lies in a part that no entry names, inside
// an unnamed face that holds nothing but l's curves; *around is that face's
// loop.
bool inside_unnamed(const face_curves& c, const domain_faces& d, const unnamed_parts& parts, int l,
                    int* around) {
  if (!parts.alone[d.loops[l].component]) return false;  // no such face holds l's curves
  const int m = around_of(c, d, l);
  if (m < 0 || d.index.face_of_outer[m] >= 0) return false;
  if (parts.named[d.loops[m].component]) return false;  // meshed, or a hole of a named face
  const unnamed_parts::components& h = parts.held[m];
  if (h.others || h.first != d.loops[l].component) return false;  // it holds something else
  *around = m;
  return true;
}

// The imposed points that the 2-D mesh will not hold.
void check_imposed(const g_data& g, const face_curves& c, const domain_faces& d,
                   std::vector<subdomain_problem>& problems) {
  if (d.faces.empty() || g.nimposes < 1) return;
  tq_box extent;
  for (int k = 1; k <= c.np; ++k) extent.extend(node_xy(c, k));
  const double tol = 1e-9 * std::fmax(extent.width(), extent.height());
  std::vector<grid_box> boxes;
  std::vector<std::pair<int, int>> sides;  // curve, position of the side's first node
  for (int i = 1; i <= c.ncurves; ++i) {
    const face_curve& s = c.curves[i];
    for (int k = 1; k < s.count; ++k) {
      tq_box b;
      b.extend(node_xy(c, s.points[k]));
      b.extend(node_xy(c, s.points[k + 1]));
      boxes.push_back(grid_box{b.x0 - tol, b.y0 - tol, b.x1 + tol, b.y1 + tol});
      sides.emplace_back(i, k);
    }
  }
  box_grid grid;
  grid_build(grid, boxes);
  for (int e = 1; e <= g.nimposes; ++e) {
    const int point = g.imposes[e].point;
    if (point < 1 || point > g.np) continue;
    const double* p = &g.coor[2 * (point - 1)];
    std::vector<int> near, node_of;  // curves passing within tol, curves with a node at p
    grid_query(grid, grid_box{p[0], p[1], p[0], p[1]}, [&](int item) {
      const face_curve& s = c.curves[sides[item].first];
      const double* u = node_xy(c, s.points[sides[item].second]);
      const double* v = node_xy(c, s.points[sides[item].second + 1]);
      if ((u[0] == p[0] && u[1] == p[1]) || (v[0] == p[0] && v[1] == p[1])) {
        node_of.push_back(sides[item].first);
        return;
      }
      const double dx = v[0] - u[0], dy = v[1] - u[1], length2 = dx * dx + dy * dy;
      double t = length2 > 0 ? ((p[0] - u[0]) * dx + (p[1] - u[1]) * dy) / length2 : 0;
      t = std::fmin(1, std::fmax(0, t));
      if (std::hypot(u[0] + t * dx - p[0], u[1] + t * dy - p[1]) <= tol)
        near.push_back(sides[item].first);
    });
    std::sort(near.begin(), near.end());
    int on = 0;
    for (int i : near)
      if (std::find(node_of.begin(), node_of.end(), i) == node_of.end()) {
        on = i;
        break;
      }
    if (on > 0) {
      problems.push_back({POINT_ON_CURVE, 0, 0, {point}, {on}});
    } else if (near.empty() && node_of.empty() && face_holding(c, d, p) < 0) {
      problems.push_back({POINT_OUTSIDE_FACES, 0, 0, {point}, {}});
    }
  }
}
}  // namespace

void check_subdomains(const g_data& g, const face_curves& c, const domain_faces& d,
                      std::vector<subdomain_problem>& problems) {
  problems.clear();
  std::vector<const face_problem*> of_entry(g.ndomaines + 1, nullptr);
  for (const face_problem& p : d.problems) of_entry[p.entry] = &p;
  std::vector<int> face_of_entry(g.ndomaines + 1, -1);
  const unnamed_parts parts(c, d);
  const std::vector<int> walk_of = walks_of_steps(c, d);
  for (size_t f = 0; f < d.faces.size(); ++f) face_of_entry[d.faces[f].entry] = static_cast<int>(f);
  for (int e = 1; e <= g.ndomaines; ++e) {
    const face_problem* fp = of_entry[e];
    subdomain_problem p{SUBDOMAIN_FLIP_FLAG, e, 0, {}, {}};
    if (fp && fp->kind == FACE_NO_CURVE) continue;        // no walk to speak of
    if (fp == nullptr && face_of_entry[e] < 0) continue;  // not traced (cannot be)
    const g_domain& entry = g.domaines[e];
    const int walk =
        fp ? fp->loop : walk_of[half_of_step(entry.orientation == 1 ? entry.curve : -entry.curve)];
    if (walk >= 0 && open_walk(c, d, d.loops[walk], p)) {
      problems.push_back(p);
      continue;
    }
    if (fp && fp->kind == FACE_CLOCKWISE_ALONE) {
      p.curves = {g.domaines[e].curve};
      problems.push_back(p);
    } else if (fp && fp->kind == FACE_NAMED_AGAIN &&
               d.faces[fp->face].reference != g.domaines[e].reference) {
      p.kind = SUBDOMAIN_OTHER_REFERENCE;
      p.other_entry = d.faces[fp->face].entry;
      problems.push_back(p);
    } else if (fp == nullptr) {
      int around = -1;
      if (!inside_unnamed(c, d, parts, d.faces[face_of_entry[e]].outer, &around)) continue;
      p.kind = SUBDOMAIN_INSIDE_UNNAMED;
      const int step = loop_steps(d, d.loops[around]).front();
      p.curves = {g.domaines[e].curve, step > 0 ? step : -step};
      problems.push_back(p);
    }
  }
  check_imposed(g, c, d, problems);
}
