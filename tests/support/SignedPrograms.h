#pragma once
// The stand-in package and uninstaller as a signature check sees them:
// signed by the test publisher, or not, or otherwise. On Windows these are
// the build's own signed programs (tools/sample-package and
// tools/sample-uninstaller, signed with osslsigncode by
// tests/certificates), which the system checks for real; POSIX has no
// signatures, so there the program is the stand-in itself and the answer
// for its bytes is set in platform::CheckPublisher's test table while the
// object lives.
#include <cstdint>
#include <string>

namespace testsupport {

enum class Signing {
    kPublisher,          // signed by the publisher the test builds expect
    kUnsigned,           // no signature
    kAltered,            // signed, then one byte changed
    kOtherPublisher,     // signed by "<publisher> Ltd"
    kTwoOrganizations,   // signed by a subject naming another organisation first
    kStrangerAuthority,  // the publisher's name, under an authority nobody trusts
};

class SignedProgram {
public:
    // program: L"sample-package" or L"sample-uninstaller".
    SignedProgram(const wchar_t* program, Signing signing);
    ~SignedProgram();
    SignedProgram(const SignedProgram&) = delete;
    SignedProgram& operator=(const SignedProgram&) = delete;

    const std::string& Bytes() const { return m_Bytes; }
    // The words of the note that refuses it ("无数字签名", ...); empty for
    // kPublisher.
    std::wstring RefusalWords() const;
    // The 1006 value that refuses it: the system's code (on POSIX the one
    // set in the table, the same as Windows gives).
    int32_t RefusalCode() const;

    // Whether the check here can tell this signing from the publisher's:
    // Wine does not check a certificate's root (Windows does), so under
    // Wine kStrangerAuthority passes.
    static bool Distinguishable(Signing signing);

private:
    Signing m_Signing;
    std::string m_Bytes;
};

}  // namespace testsupport
