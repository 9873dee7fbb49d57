#pragma once
// The trace lines a child role writes: natively its standard error, under
// Wine its debugger output as tracecat prints it (tracecat.exe beside the
// test binary).
#include <string>

namespace testsupport {

// Runs this binary in role and returns the child's trace text once it has
// ended; fails the current test when the child's exit code is not 0.
std::string CaptureChildTrace(const std::string& role);

}  // namespace testsupport
