#include "platform/CodeSignature.h"

#include "platform/win32/Win32.h"

#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>

#include <cstring>
#include <cwchar>
#include <vector>

namespace platform {

namespace {

// Answers that say only that the revocation status could not be learned
// from the cache; the rest of the check is then made without revocation.
bool IsRevocationUnknown(LONG status) {
    return status == static_cast<LONG>(CERT_E_REVOCATION_FAILURE) ||
           status == static_cast<LONG>(CRYPT_E_REVOCATION_OFFLINE) ||
           status == static_cast<LONG>(CRYPT_E_NO_REVOCATION_CHECK);
}

SignatureVerdict VerdictOf(LONG status) {
    switch (static_cast<HRESULT>(status)) {
        case TRUST_E_NOSIGNATURE:
        case TRUST_E_SUBJECT_FORM_UNKNOWN:
            return SignatureVerdict::kUnsigned;
        case TRUST_E_BAD_DIGEST:
            return SignatureVerdict::kAltered;
        default:
            // An untrusted or unknown root, a broken chain, an expired,
            // revoked or distrusted certificate, a certificate not made for
            // signing code: nothing the program may run.
            return SignatureVerdict::kUntrusted;
    }
}

// The organisation (O) attributes of the certificate's subject, decoded
// from the encoded name itself: never a display form, in which a value
// could carry a separator and pass for two.
std::vector<std::wstring> SubjectOrganizations(PCCERT_CONTEXT certificate) {
    std::vector<std::wstring> organizations;
    CERT_NAME_INFO* name = nullptr;
    DWORD size = 0;
    if (!::CryptDecodeObjectEx(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, X509_UNICODE_NAME,
                               certificate->pCertInfo->Subject.pbData, certificate->pCertInfo->Subject.cbData,
                               CRYPT_DECODE_ALLOC_FLAG, nullptr, &name, &size))
        return organizations;
    for (DWORD rdn = 0; rdn < name->cRDN; ++rdn) {
        const CERT_RDN& entry = name->rgRDN[rdn];
        for (DWORD index = 0; index < entry.cRDNAttr; ++index) {
            const CERT_RDN_ATTR& attribute = entry.rgRDNAttr[index];
            if (std::strcmp(attribute.pszObjId, szOID_ORGANIZATION_NAME) != 0) continue;
            // X509_UNICODE_NAME gives every value as UTF-16, its length in
            // bytes; Windows leaves the terminator out of that length, Wine
            // counts it.
            const auto* value = reinterpret_cast<const wchar_t*>(attribute.Value.pbData);
            organizations.emplace_back(value, ::wcsnlen(value, attribute.Value.cbData / sizeof(wchar_t)));
        }
    }
    ::LocalFree(name);
    return organizations;
}

// One WinVerifyTrust run whose state stays open for the signer's
// certificate until it goes.
class TrustRun {
public:
    TrustRun(const HeldFile& file, DWORD revocation) {
        m_File.cbStruct = sizeof m_File;
        m_File.pcwszFilePath = file.Path().c_str();
        // With a handle the provider reads through it, not by the path.
        m_File.hFile = file.Handle();
        m_Data.cbStruct = sizeof m_Data;
        m_Data.dwUIChoice = WTD_UI_NONE;
        m_Data.fdwRevocationChecks = revocation;
        m_Data.dwUnionChoice = WTD_CHOICE_FILE;
        m_Data.pFile = &m_File;
        m_Data.dwStateAction = WTD_STATEACTION_VERIFY;
        // Revocation lists and answers only from what the system has
        // cached: the check never waits on the network.
        m_Data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL | WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;
        GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
        // INVALID_HANDLE_VALUE as the window: no UI, ever.
        m_Status = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &m_Data);
    }
    ~TrustRun() {
        m_Data.dwStateAction = WTD_STATEACTION_CLOSE;
        GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
        ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &m_Data);
    }
    TrustRun(const TrustRun&) = delete;
    TrustRun& operator=(const TrustRun&) = delete;

    LONG Status() const { return m_Status; }

    // The certificate that signed the file (the first signer's leaf).
    PCCERT_CONTEXT Signer() const {
        CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(m_Data.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer = provider ? ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        CRYPT_PROVIDER_CERT* certificate = signer ? ::WTHelperGetProvCertFromChain(signer, 0) : nullptr;
        return certificate ? certificate->pCert : nullptr;
    }

private:
    WINTRUST_FILE_INFO m_File{};
    WINTRUST_DATA m_Data{};
    LONG m_Status = 0;
};

SignatureCheck JudgeRun(const TrustRun& run, const std::wstring& organization) {
    if (run.Status() != 0) return {VerdictOf(run.Status()), static_cast<int32_t>(run.Status())};
    const PCCERT_CONTEXT signer = run.Signer();
    if (!signer) return {SignatureVerdict::kNotChecked, 0};
    const std::vector<std::wstring> organizations = SubjectOrganizations(signer);
    // Wine's WinVerifyTrust accepts a chain to a root it does not know
    // (Windows does not), so under Wine this comparison is what keeps
    // another signer's files out.
    if (organizations.size() != 1 || organizations.front() != organization)
        return {SignatureVerdict::kOtherPublisher, 0};
    return {SignatureVerdict::kTrusted, 0};
}

}  // namespace

SignatureCheck CheckPublisher(const HeldFile& file, const std::wstring& organization) {
    if (!file.IsHeld()) return {SignatureVerdict::kNotChecked, 0};
    {
        const TrustRun run(file, WTD_REVOKE_WHOLECHAIN);
        if (!IsRevocationUnknown(run.Status())) return JudgeRun(run, organization);
    }
    // The status could not be learned offline; a revoked certificate would
    // have said so. Everything else is checked again without revocation.
    const TrustRun run(file, WTD_REVOKE_NONE);
    return JudgeRun(run, organization);
}

}  // namespace platform
