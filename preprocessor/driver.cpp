// Driver of tqg: the data file, then G, HG and the names of G's points and
// curves; last, what the subdomain entries make of the domain.
#include "data_record.h"
#include "tqg.h"

namespace {
constexpr const char* kModule = "tqg_m";
constexpr int kSite = 10000;
}  // namespace

void tqg_s(tqw& w) {
  data_rec p;
  init_cat(p);
  if (!TQ_READ_PART(w, 0, "data", read_data, p)) return;
  drop_name_indexes(p);

  g_data g;
  g_create(w, p, g);
  if (w.status) return;
  if (!TQ_WRITE_PART(w, 0, "g", [&](FILE* f) { write_g(w, f, g); })) return;

  h_data h;
  h_create(w, p, h);
  if (w.status) return;
  if (!TQ_WRITE_PART(w, 0, "hg", [&](FILE* f) { write_h(w, f, h); })) return;

  run_names names;
  names_create(p, names);
  warn_end_points_without_size(w, p, h, names);
  // HG and the points' roles are done with: their memory serves the faces
  h = h_data();
  std::vector<data_point>().swap(p.points);
  // the names only help: a run whose names file's name would not fit goes
  // without it, as it goes without its manifest
  std::string names_file;
  if (tqs_part_name(w, 0, "names", names_file) &&
      !TQ_WRITE_PART(w, 0, "names", [&](FILE* f) { write_names(w, f, names); }))
    return;
  report_faces(w, p, g, names);
}
