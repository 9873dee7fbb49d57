#pragma once
// The invariant check of the fuzz targets. A broken invariant must stop the
// process, not return: libFuzzer saves the input of a crash, and the corpus
// replay fails its test. Messages go through C stdio because the targets
// silence std::cerr (see QuietLog.h).
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                      \
    do {                                                                                                 \
        if (!(condition)) {                                                                              \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, #condition, \
                         what);                                                                          \
            std::fflush(stderr);                                                                         \
            std::abort();                                                                                \
        }                                                                                                \
    } while (false)
