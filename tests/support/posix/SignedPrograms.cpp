// POSIX: the stand-in itself, and the answer for its bytes in
// platform::CheckPublisher's test table.
#include "support/SignedPrograms.h"

#include "support/ChildRole.h"

#include "platform/CodeSignature.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Both other-publisher cases share one verdict. A value outside the enumeration gets kNotChecked.
platform::SignatureVerdict VerdictOf(Signing signing) {
    switch (signing) {
        case Signing::kPublisher:
            return platform::SignatureVerdict::kTrusted;
        case Signing::kUnsigned:
            return platform::SignatureVerdict::kUnsigned;
        case Signing::kAltered:
            return platform::SignatureVerdict::kAltered;
        case Signing::kOtherPublisher:
        case Signing::kTwoOrganizations:
            return platform::SignatureVerdict::kOtherPublisher;
        case Signing::kStrangerAuthority:
            return platform::SignatureVerdict::kUntrusted;
    }
    return platform::SignatureVerdict::kNotChecked;
}

}  // namespace

SignedProgram::SignedProgram(const wchar_t* program, Signing signing) : m_Signing(signing) {
    EXPECT_TRUE(platform::ReadWholeFile(CompanionProgram(program), m_Bytes));
    // The answer is keyed by the program's bytes and carries the same RefusalCode the Windows
    // tests compare against.
    platform::SetSignatureAnswer(m_Bytes, {VerdictOf(signing), RefusalCode()});
}

// Clears every answer in the table, including any set by another object still alive.
SignedProgram::~SignedProgram() { platform::ClearSignatureAnswers(); }

// Answers come from the table here, so every signing case can be told apart.
bool SignedProgram::Distinguishable(Signing) { return true; }

}  // namespace testsupport
