#include "tqg.h"

int main() {
  tqw w;  // the workspace of the whole run
  return tqg_main(w);
}
