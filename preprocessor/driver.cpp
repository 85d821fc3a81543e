// Driver of tqg.
#include "tqg.h"

void tqg_s(tqw&) {}
