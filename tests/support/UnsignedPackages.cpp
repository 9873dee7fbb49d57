// Linked into the test programs whose downloads are made-up bytes that
// nobody signed (the transfer tests, the proxy tests): the publisher check
// of the downloads' verdict takes every file, in every process of the
// program, its child roles included. What the verdict does with a
// signature is the orchestrator's tests' part, with signed stand-ins.
#include "download/PackageCheck.h"

namespace {

platform::SignatureCheck TakeAnyFile(const platform::HeldFile&, const std::wstring&) {
    return {platform::SignatureVerdict::kTrusted, 0};
}

const bool kTakesAnyFile = (download::ReplacePublisherCheckForTests(&TakeAnyFile), true);

}  // namespace
