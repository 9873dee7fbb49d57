/*
 * Builds paths into the build's certificate folder, and the package server's TLS options from
 * those paths.
 */
#include "support/TestCertificates.h"

#include "platform/FileSystem.h"
#include "utils/Text.h"

namespace testsupport {

std::wstring CertificateFile(const std::string& name) {
    return Utils::Utf8ToWide(std::string(NOTAVION_CERTIFICATES_DIR) + "/" + name);
}

// Example: "tls-server" gives --tls-cert "<dir>/tls-server-chain.pem" --tls-key
// "<dir>/tls-server.key"; the quotes keep a path with spaces as one argument.
std::wstring TlsServerOptions(const std::string& certificate) {
    return L"--tls-cert \"" + CertificateFile(certificate + "-chain.pem") + L"\" --tls-key \"" +
           CertificateFile(certificate + ".key") + L"\"";
}

}  // namespace testsupport
