#include "tqmc.h"

int main() {
  tqw w;  // the workspace of the whole run
  return tqmc_main(w);
}
