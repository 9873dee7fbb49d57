// Windows: the build's signed stand-ins (tools/sample-package/CMakeLists.txt,
// tools/sample-uninstaller/CMakeLists.txt), checked by the system itself.
#include "support/SignedPrograms.h"

#include "support/ChildRole.h"

#include "platform/FileSystem.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Maps each signing variant to the file-name suffix of the build's program signed that way; the
// publisher's own signature has no suffix, so kPublisher names the plain program.
const wchar_t* Suffix(Signing signing) {
    switch (signing) {
        case Signing::kPublisher:
            return L"";
        case Signing::kUnsigned:
            return L"-unsigned";
        case Signing::kAltered:
            return L"-altered";
        case Signing::kOtherPublisher:
            return L"-other-publisher";
        case Signing::kTwoOrganizations:
            return L"-two-organizations";
        case Signing::kStrangerAuthority:
            return L"-stranger-publisher";
    }
    // Reached only for a value outside the listed enumerators; it then falls back to the plain
    // program.
    return L"";
}

}  // namespace

SignedProgram::SignedProgram(const wchar_t* program, Signing signing) : m_Signing(signing) {
    // For example, program L"tool" with kAltered reads CompanionProgram(L"tool-altered").
    const std::wstring path = CompanionProgram(std::wstring(program) + Suffix(signing));
    // A missing variant is a non-fatal test failure; construction still completes.
    EXPECT_TRUE(platform::ReadWholeFile(path, m_Bytes)) << "the build made no signed variant of this program";
}

SignedProgram::~SignedProgram() = default;

// Every signing except kStrangerAuthority counts as distinguishable.
bool SignedProgram::Distinguishable(Signing signing) { return signing != Signing::kStrangerAuthority; }

}  // namespace testsupport
