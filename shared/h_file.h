// Size-map files HG, H and HC (h_file.cpp): their record, writers and reader.
#pragma once

#include <cstdio>
#include <vector>

struct tqw;

struct h_data {
  std::vector<double> carte;  // imax_carte 1: np + 1 sizes from 1; 3: 3 np metric values from 0
  int imax_carte = 1;         // 1 isotropic, 3 anisotropic
  int np = 0;                 // points
};

// Writes the map without its first s points; status 4 for an invalid
// imax_carte (after the header) or skip, 7 for a value that is not finite.
void write_h_noimp(tqw& w, FILE* f, const h_data& h, int s);
void write_h(tqw& w, FILE* f, const h_data& h);
// Reads a size map; status 2 or 4.
void read_h(tqw& w, FILE* f, h_data& h);
