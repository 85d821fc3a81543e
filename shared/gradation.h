// Size-map gradation (gradation.cpp). The dialect chooses the variant: tqg
// carries the older one.
#pragma once

struct tqw;

// Empties the edge store and sizes it for node numbers 1..nodes and
// max_edges edges; status 2 when it cannot be allocated.
void stock_reset(tqw& w, int nodes, int max_edges);
// Adds the edge {a, b} unless it is stored already; status 4 for a node
// outside the store, 2 when the store is full.
void stock_a(tqw& w, int a, int b);
// Limits the growth of the sizes h[1..n] along the stored edges (lengths
// L[1..stock_count]) to the gradation setting, raised to the variant's
// floor; flags[1..n] (or nullptr): 0 free, 1 never changed, other never
// lowered (2 written when raised). Returns the factor it works to (the
// setting raised to the floor) and leaves the setting as it is.
double gradate_generic(tqw& w, double* h, int* flags, int n, const double* L);
// Prints the intrinsic gradation of the stored edges with a histogram,
// against the gradation setting.
void gradate_print(tqw& w, const double* L, int n);
