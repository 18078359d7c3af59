/*
 * Gives the fuzz targets an assertion that stays active under NDEBUG: a false condition prints its
 * line and source text to stderr, then aborts.
 */
#pragma once
// Reports the failed condition before libFuzzer records the input.
#include <cstdio>
#include <cstdlib>

// The do-while makes the macro one statement, so it works under an unbraced if.
#define Check(cond)                                                                                \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #cond);                     \
            abort();                                                                               \
        }                                                                                          \
    } while (0)
