#include "tqmc.h"

int main(int argc, char** argv) {
  tqw w;  // the workspace of the whole run
  return tqmc_main(w, argc, argv);
}
