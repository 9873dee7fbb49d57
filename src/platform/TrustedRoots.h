#pragma once
// The machine's trusted root authorities, for the tests of the checks that
// rely on them (TLS in urlmon and Schannel).
#include <string>

namespace platform {

// Tests only: adds the certificate (PEM text) to the machine's trusted
// root authorities (Windows: the LocalMachine "Root" store, as an
// administrator would), so that the system's own TLS checks trust what it
// signed; RemoveTrustedRootForTests takes it out again. False when that
// cannot be done (POSIX has no such store: its tests give libcurl the
// authority themselves, http::TrustAuthorityForTests).
bool AddTrustedRootForTests(const std::string& pem);
bool RemoveTrustedRootForTests(const std::string& pem);

}  // namespace platform
