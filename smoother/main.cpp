#include "tqsmo.h"

int main(int argc, char** argv) {
  tqw w;  // the workspace of the whole run
  return tqsmo_main(w, argc, argv);
}
