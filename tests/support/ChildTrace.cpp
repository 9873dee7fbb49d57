#include "support/ChildTrace.h"

#include "support/ChildRole.h"

#include "platform/Thread.h"
#include "utils/Path.h"

#include <gtest/gtest.h>

namespace testsupport {

std::string CaptureChildTrace(const std::string& role) {
    // Only POSIX kernels keep thread names that the process can read back;
    // there the trace is written to standard error.
    const bool traceOnStandardError = !platform::ReadThreadDebugName(platform::CurrentThreadId()).empty();
    std::unique_ptr<Utils::Process> child;
    std::string text;
    if (traceOnStandardError) {
        child = StartChild(role, SelfCommandLine());
        text = ReadAllError(*child);
    } else {
        const std::wstring tracecat = Utils::JoinPath(Utils::ParentFolder(SelfPath()), L"tracecat.exe");
        child = StartChild(role, L"\"" + tracecat + L"\" -- " + SelfCommandLine());
        text = ReadAllOutput(*child);
    }
    child->WaitForExit(-1);
    EXPECT_EQ(child->GetExitCode(), 0u) << text;
    child->Close();
    return text;
}

}  // namespace testsupport
