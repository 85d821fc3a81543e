#include "tqsmo.h"

int main() {
  tqw w;  // the workspace of the whole run
  return tqsmo_main(w);
}
