/*
 * Test-only trusted-root changes are not supported here; both calls always return false.
 */
#include "platform/TrustedRoots.h"

namespace platform {

bool AddTrustedRootForTests(const std::string&) { return false; }

bool RemoveTrustedRootForTests(const std::string&) { return false; }

}  // namespace platform
