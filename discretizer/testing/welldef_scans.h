// welldef with its crossing scan as a parameter, so that the tests and the
// repair benchmark can run the passes with the plain scan and compare.
// Reachable only through the tqmc_testing target (and welldef.cpp).
#pragma once

#include "tqshare.h"

// A scan that stacks the longer unit of every cutting pair of units, in the
// order of curves and positions (the first unit before the second);
// stack_cutting_units (repairs.h) is the one welldef uses.
using crossing_scan = void (*)(tqw& w, const mc_data& c, int step, double hlim);
// welldef with the given scan.
void welldef_scanning(tqw& w, const mc_data& smo, const h_data& bgh, mc_data& new_c, h_data& new_h,
                      crossing_scan scan);
