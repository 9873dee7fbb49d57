// POSIX: libcurl is told the authority itself.
#include "support/TestCertificates.h"

#include "http/SharedOptions.h"
#include "platform/FileSystem.h"
#include "utils/Text.h"

namespace testsupport {

// True on POSIX, where libcurl is not given the test authority through the system's trusted roots.
const bool kLibcurlRefusesUnknownAuthorities = true;

TrustedTestAuthority::TrustedTestAuthority() {
    const std::wstring file = CertificateFile("tls-ca.pem");
    // m_Trusted records whether the PEM was read; only then is libcurl told about it, and only
    // then does the destructor undo it.
    m_Trusted = platform::ReadWholeFile(file, m_Pem);
    // libcurl is given the file's path in UTF-8, not the PEM bytes.
    if (m_Trusted) http::TrustAuthorityForTests(Utils::WideToUtf8(file));
}

TrustedTestAuthority::~TrustedTestAuthority() {
    // Passing an empty path withdraws the test authority.
    if (m_Trusted) http::TrustAuthorityForTests("");
}

}  // namespace testsupport
