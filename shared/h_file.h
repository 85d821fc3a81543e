// Size-map files HG, H and HC (h_file.cpp): their record, writers and reader.
#pragma once

#include <cstdio>
#include <vector>

struct tqw;

// Entries of carte for np points in the layout of imax_carte: 1, np + 1
// (sizes from 1, entry 0 empty); 3, 3 np (metrics from 0).
inline long long h_layout_size(int imax_carte, int np) {
  return imax_carte == 1 ? np + 1LL : 3LL * np;
}

// A size map. Its points are numbered from 1 whatever the layout; the
// accessors below are the only readers of the layout.
struct h_data {
  std::vector<double> carte;  // imax_carte 1: np + 1 sizes from 1; 3: 3 np metric values from 0
  int imax_carte = 1;         // 1 isotropic, 3 anisotropic
  int np = 0;                 // points

  // One size per point (imax_carte 1), else one metric per point.
  bool isotropic() const { return imax_carte == 1; }
  // The size of point k of an isotropic map; 0: no size.
  double size(int k) const { return carte[k]; }
  double& size(int k) { return carte[k]; }
  // The metric (m11, m12, m22) of point k of an anisotropic map; all 0: no size.
  const double* metric(int k) const { return &carte[3 * static_cast<size_t>(k - 1)]; }
  double* metric(int k) { return &carte[3 * static_cast<size_t>(k - 1)]; }
  // Point k's metric whatever the layout: a size h is (1/h^2, 0, 1/h^2), no
  // size (0) the zero metric.
  void point_metric(int k, double m[3]) const {
    if (isotropic()) {
      const double h = size(k);
      m[0] = m[2] = h == 0 ? 0 : 1 / (h * h);
      m[1] = 0;
    } else {
      const double* v = metric(k);
      m[0] = v[0];
      m[1] = v[1];
      m[2] = v[2];
    }
  }
  // Gives point k the size h whatever the layout (a metric (1/h^2, 0, 1/h^2)).
  void set_point_size(int k, double h) {
    if (isotropic()) {
      size(k) = h;
    } else {
      double* m = metric(k);
      m[0] = 1 / (h * h);
      m[1] = 0;
      m[2] = 1 / (h * h);
    }
  }
  // Point k takes the value of point j of from, a map of the same layout.
  void copy_point(int k, const h_data& from, int j) {
    if (isotropic()) {
      size(k) = from.size(j);
    } else {
      const double* v = from.metric(j);
      double* m = metric(k);
      m[0] = v[0];
      m[1] = v[1];
      m[2] = v[2];
    }
  }
};

// Writes the map without its first s points; status 4 for an invalid
// imax_carte (after the header) or skip, 7 for a value that is not finite.
void write_h_noimp(tqw& w, FILE* f, const h_data& h, int s);
void write_h(tqw& w, FILE* f, const h_data& h);
// Reads a size map; status 2 or 4.
void read_h(tqw& w, FILE* f, h_data& h);
