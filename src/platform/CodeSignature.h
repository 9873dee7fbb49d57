#pragma once
// Who signed a program file: its Authenticode signature, checked by the
// system against the machine's trusted roots, and the organisation named
// in the signing certificate's subject.
#include "platform/HeldFile.h"

#include <cstdint>
#include <string>

namespace platform {

enum class SignatureVerdict {
    kTrusted,         // signed, intact, chained to a trusted root, by the organisation asked for
    kUnsigned,        // carries no signature
    kAltered,         // its bytes no longer match its signature
    kUntrusted,       // the certificate does not chain to a trusted root, has expired or was revoked
    kOtherPublisher,  // a valid signature, by someone else
    kNotChecked,      // the check itself could not be made
};

struct SignatureCheck {
    SignatureVerdict verdict = SignatureVerdict::kNotChecked;
    // The system's own answer (WinVerifyTrust's HRESULT), for diagnosis;
    // 0 when it accepted the signature.
    int32_t systemCode = 0;
};

// Checks the signature of the held file (read through its handle, so the
// file checked is the file held). The publisher matches only when the
// signer certificate's subject holds exactly one organisation (O)
// attribute and it equals organization exactly. Revocation is looked up
// only in what the system already has cached: the check never waits on
// the network, and a status it cannot learn that way does not count
// against the file. Blocks while the system reads the file; any thread.
//
// Windows: WinVerifyTrust with WINTRUST_ACTION_GENERIC_VERIFY_V2 and no UI.
// POSIX has no such system (it is where the logic is tested, not where it
// ships): the answer comes from a table the tests set (SetSignatureAnswer),
// by the file's content, so that a copy gets the answer of its original;
// a file it does not name is kTrusted.
SignatureCheck CheckPublisher(const HeldFile& file, const std::wstring& organization);

// POSIX only, for tests: the answer CheckPublisher gives for a held file
// whose bytes are contents, until ClearSignatureAnswers.
void SetSignatureAnswer(const std::string& contents, SignatureCheck answer);
void ClearSignatureAnswers();

}  // namespace platform
