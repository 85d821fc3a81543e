// Invariants written down as checks. TQ_ASSERT(cond) stops the program when
// cond is false, in the checked builds (the sanitizer and fuzz builds define
// TQ_CHECKED); elsewhere it compiles the condition without evaluating it.
// It is for what the code itself guarantees, never for what an input may
// break: a bad input is an error of the record (TQ_RAISE).
#pragma once

// Prints "<file>:<line>: invariant failed: <condition>" to standard error and
// aborts.
[[noreturn]] void tqs_invariant_failed(const char* file, int line, const char* condition);

#if defined(TQ_CHECKED) && TQ_CHECKED
#define TQ_ASSERT(cond) ((cond) ? (void)0 : tqs_invariant_failed(__FILE__, __LINE__, #cond))
#else
#define TQ_ASSERT(cond) ((void)sizeof(!(cond)))
#endif
