// tqshare: the library that the programs share. This header gathers the
// library's topic headers for the programs; the library's own files include
// only the headers they use.
#pragma once

#include "context.h"
#include "element_kinds.h"
#include "g_file.h"
#include "gradation.h"
#include "h_file.h"
#include "mc_file.h"
#include "metric.h"
#include "names.h"
#include "numbers.h"
#include "outputs.h"
#include "predicates.h"
#include "program.h"
#include "settings.h"
#include "size_law.h"
#include "text.h"
#include "verbosity.h"
