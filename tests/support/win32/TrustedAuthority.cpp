// Windows: the authority goes into the machine's trusted roots (the test
// prefix's, under Wine), which urlmon and Schannel consult.
#include "support/TestCertificates.h"

#include "platform/FileSystem.h"
#include "platform/TrustedRoots.h"

namespace testsupport {

const bool kLibcurlRefusesUnknownAuthorities = false;

TrustedTestAuthority::TrustedTestAuthority() {
    m_Trusted = platform::ReadWholeFile(CertificateFile("tls-ca.pem"), m_Pem) &&
                platform::AddTrustedRootForTests(m_Pem);
}

TrustedTestAuthority::~TrustedTestAuthority() {
    if (m_Trusted) platform::RemoveTrustedRootForTests(m_Pem);
}

}  // namespace testsupport
