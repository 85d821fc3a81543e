/*
 * Hands the command line to tqmetric_main and returns its exit code.
 */
#include "tqmetric.h"

int main(int argc, char** argv) { return tqmetric_main(argc, argv); }
