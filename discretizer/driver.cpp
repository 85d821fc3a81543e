// Driver of tqmc.
#include "tqmc.h"

void tqmc_s(tqw&) {}
