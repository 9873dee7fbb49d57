#pragma once
// The SDK reports every rejected value on std::cerr. Under a fuzzer that is
// one line per execution, which costs more time than the code under test;
// the targets drop it. Sanitizer reports and FUZZ_CHECK write to the
// standard error file directly and are not affected.
#include <iostream>

namespace fuzz {

inline void QuietLibraryLog() {
    static const bool quiet = [] {
        std::cerr.rdbuf(nullptr);  // a stream without buffer writes nothing
        return true;
    }();
    (void)quiet;
}

}  // namespace fuzz
