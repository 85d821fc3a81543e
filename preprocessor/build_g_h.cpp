// G and HG from the data record: points sorted by role, sizes by kind.
#include <algorithm>
#include <cstring>

#include "data_record.h"

namespace {
constexpr const char* kModule = "tqg_m";
constexpr int kSite = 50000;
}  // namespace

void g_create(tqw& w, data_rec& p, g_data& g) {
  g = g_data();
  g.np = p.np;
  for (int i = 1; i <= p.np; ++i) {
    if (p.points[i].category == CAT_ISOLATED) ++g.nimposes;
    if (p.points[i].category == CAT_END) ++g.nextremites;
  }
  g.ninterior = g.np - g.nimposes - g.nextremites;
  g.nsplines = p.nsplines;
  g.ndomaines = p.ndomaines;
  // the arrays filled in order get their room only: no zeros written first
  if (!TQ_ALLOC(w, g.imposes, g.nimposes + 1LL, "x_g->imposes")) return;
  if (!TQ_ALLOC(w, g.extremites, g.nextremites + 1LL, "x_g->extremites")) return;
  if (!TQ_ALLOC(w, g.splines, g.nsplines + 1LL, "x_g->splines")) return;
  if (!TQ_ALLOC(w, g.domaines, g.ndomaines + 1LL, "x_g->domaines")) return;
  g.coor = std::move(p.coor);  // laid out as G lays it out
  p.coor.clear();
  int ni = 0, ne = 0;
  for (int i = 1; i <= p.np; ++i) {
    const data_point& q = p.points[i];
    if (q.category == CAT_ISOLATED) g.imposes[++ni] = {i, q.ref};
    if (q.category == CAT_END) g.extremites[++ne] = {i, q.ref};
  }
  for (int s = 1; s <= p.nsplines; ++s) {
    data_spline& from = p.splines[s];
    g_spline& to = g.splines[s];
    const size_t n = static_cast<size_t>(from.npoints) + 1;  // entry 0 empty
    if (from.points.size() == n) {                           // the list whole, as G holds it
      to.points = std::move(from.points);
      from.points.clear();
    } else {
      if (!TQ_ALLOC_ROOM(w, to.points, from.npoints + 1LL, "x_g->splines[i].points")) return;
      to.points.assign(from.points.begin(), from.points.begin() + std::min(n, from.points.size()));
      to.points.resize(n);  // within the room
    }
    to.count = from.npoints;
    to.reference = from.ref;
  }
  for (int k = 1; k <= p.ndomaines; ++k) {
    const data_domain& d = p.domaines[k];
    g.domaines[k] = {d.spline, d.orientation, d.ref};
  }
}

void h_create(tqw& w, data_rec& p, h_data& h) {
  h = h_data();
  h.imax_carte = p.sizemap == SIZE_MAP_ISOTROPIC ? 1 : 3;
  h.np = p.np;
  if (!p.sizes.empty()) {  // the size map's entries, laid out as HG lays them out
    h.carte = std::move(p.sizes);
    p.sizes.clear();
    return;
  }
  // no entry: no size anywhere
  TQ_ALLOC(w, h.carte, h_layout_size(h.imax_carte, p.np), "x_h->carte");
}

void names_create(data_rec& p, run_names& n) {
  n = run_names();
  n.present = true;
  // the points' names are views into the record's name blocks, which the
  // names keep; the segments' names are copied into one block
  n.kept.assign(p.name_blocks.begin(), p.name_blocks.end());
  n.points = std::move(p.ids);
  p.ids.clear();
  n.points.resize(p.np + 1);
  size_t characters = 0;
  for (int s = 1; s <= p.nsplines; ++s) characters += p.splines[s].id.size();
  std::shared_ptr<char[]> block(new char[characters + 1]);
  n.kept.push_back(block);
  char* at = block.get();
  n.curves.resize(p.nsplines + 1);
  for (int s = 1; s <= p.nsplines; ++s) {
    const std::string& id = p.splines[s].id;
    std::memcpy(at, id.data(), id.size());
    n.curves[s] = {std::string_view(at, id.size()), p.splines[s].line};
    at += id.size();
  }
}
