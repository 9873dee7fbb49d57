/*
 * Gives, for each signing case, what that program's refusal carries: the note's words and the
 * system's code. The publisher's own signature has neither. The two other-publisher cases share
 * one note and return code 0, since their refusal comes after the system accepted the signature.
 */
#include "support/SignedPrograms.h"

namespace testsupport {

std::wstring SignedProgram::RefusalWords() const {
    switch (m_Signing) {
        case Signing::kPublisher:
            return L"";
        case Signing::kUnsigned:
            return L"无数字签名";
        case Signing::kAltered:
            return L"文件与签名不符";
        case Signing::kOtherPublisher:
        case Signing::kTwoOrganizations:
            return L"发布者不符";
        case Signing::kStrangerAuthority:
            return L"签名证书不受信任";
    }
    // Reached only for a value outside the enumeration, which gets empty text like kPublisher.
    return L"";
}

int32_t SignedProgram::RefusalCode() const {
    // WinVerifyTrust's answers: TRUST_E_NOSIGNATURE, TRUST_E_BAD_DIGEST,
    // CERT_E_UNTRUSTEDROOT; a valid signature by another publisher is
    // refused after the system accepted it.
    switch (m_Signing) {
        case Signing::kUnsigned:
            return static_cast<int32_t>(0x800B0100u);
        case Signing::kAltered:
            return static_cast<int32_t>(0x80096010u);
        case Signing::kStrangerAuthority:
            return static_cast<int32_t>(0x800B0109u);
        case Signing::kPublisher:
        case Signing::kOtherPublisher:
        case Signing::kTwoOrganizations:
            break;
    }
    // A value outside the enumeration also gives 0.
    return 0;
}

}  // namespace testsupport
