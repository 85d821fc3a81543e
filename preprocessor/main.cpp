#include "tqg.h"

int main(int argc, char** argv) {
  tqw w;  // the workspace of the whole run
  return tqg_main(w, argc, argv);
}
