#pragma once
// The tests' certificates (tests/certificates/make-certificates.sh), which
// the build makes in its own folder, and the TLS test authority trusted
// while a test needs it.
#include <string>

namespace testsupport {

// A file the script made, by name ("tls-server-chain.pem").
std::wstring CertificateFile(const std::string& name);
// The package server's options that make it serve TLS with the named
// certificate ("tls-server": under the authority the tests trust;
// "tls-stranger": under one nobody trusts).
std::wstring TlsServerOptions(const std::string& certificate);

// The TLS test authority ("tls-ca") trusted by the program's checked
// transfers while the object lives: on POSIX through libcurl's CA option
// (http::TrustAuthorityForTests), on Windows in the machine's trusted
// roots (the prefix's, under Wine), which urlmon and Schannel use.
class TrustedTestAuthority {
public:
    TrustedTestAuthority();
    ~TrustedTestAuthority();
    TrustedTestAuthority(const TrustedTestAuthority&) = delete;
    TrustedTestAuthority& operator=(const TrustedTestAuthority&) = delete;

    bool Trusted() const { return m_Trusted; }

private:
    std::string m_Pem;
    bool m_Trusted = false;
};

// Whether the libcurl downloaders here refuse a server whose certificate
// does not chain to a trusted authority. Natively (OpenSSL) and on Windows
// (Schannel) they do; the Windows suite runs under Wine, whose Schannel
// checks only the certificate's name (measured: a server under an unknown
// authority is accepted), so there the refusal cannot be shown.
extern const bool kLibcurlRefusesUnknownAuthorities;

}  // namespace testsupport
