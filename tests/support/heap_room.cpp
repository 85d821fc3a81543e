// How much memory a program takes in blocks of 64 KiB before malloc fails,
// its heap given its room ahead (argument "ahead") or not: under a limit on
// the address space the two should be alike.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "context.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "ahead") == 0) tqs_heap_in_huge_pages();
  unsigned long long total = 0;
  while (void* p = std::malloc(64 << 10)) {
    static_cast<volatile char*>(p)[0] = 1;
    total += 64 << 10;
  }
  std::printf("%llu\n", total >> 20);
  return 0;
}
