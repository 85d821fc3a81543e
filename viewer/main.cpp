/*
 * Passes the arguments to tqview_main, whose result becomes the exit code.
 */
#include "tqview.h"

int main(int argc, char** argv) { return tqview_main(argc, argv); }
