// The repair scans in their plain form, every pair of units and every node
// against every edge, to check the indexed forms of the library against.
#pragma once

#include "tqshare.h"

// Tests every unordered pair of units in scan order (a crossing_scan).
void brute_force_crossings(tqw& w, const mc_data& c, int step, double hlim);
// The closeness check with every node against every edge and every
// candidate move against every pair of edges.
void brute_force_closeness(const tqw& w, mc_data& c);

#include "data_record.h"

// The name lookups of the data record in their plain form: the circular
// search from the hint over every point, the first segment of a name.
void plain_chercher_point(const data_rec& p, const char* name, int* hint);
int plain_chercher_spline(const data_rec& p, const char* name);
