/*
 * Hands the command line to tqexport_main and returns its exit code.
 */
#include "tqexport.h"

int main(int argc, char** argv) { return tqexport_main(argc, argv); }
