/*
 * Adds a PEM certificate to, or removes one from, the local machine's ROOT system store, for
 * tests. Store and certificate handles sit in UniqueHandle wrappers whose traits release them with
 * CertCloseStore and CertFreeCertificateContext. Both entry points open the store and decode the
 * PEM into DER first. Adding then writes the DER with replace-existing, so a repeated add
 * succeeds. Removing builds a context from the DER, finds the matching certificate and deletes it.
 */
#include "platform/TrustedRoots.h"

#include "platform/UniqueHandle.h"
#include "platform/win32/Win32.h"

#include <wincrypt.h>

#include <vector>

namespace platform {

namespace {

struct StoreTraits {
    using Type = HCERTSTORE;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type store) noexcept { ::CertCloseStore(store, 0); }
};
using Store = UniqueHandle<StoreTraits>;

struct CertificateTraits {
    using Type = PCCERT_CONTEXT;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type certificate) noexcept { ::CertFreeCertificateContext(certificate); }
};
using Certificate = UniqueHandle<CertificateTraits>;

// The DER bytes of the first certificate of a PEM text.
bool DecodePem(const std::string& pem, std::vector<BYTE>& der) {
    // Two calls: the first, with a null buffer, only reports the size needed; the second fills
    // der.
    DWORD size = 0;
    if (!::CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                                &size, nullptr, nullptr))
        return false;
    der.resize(size);
    return ::CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                                  &size, nullptr, nullptr) != FALSE;
}

Store OpenMachineRoots() {
    // Null when the store cannot be opened, which every caller checks before use.
    return Store(::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"ROOT"));
}

}  // namespace

bool AddTrustedRootForTests(const std::string& pem) {
    std::vector<BYTE> der;
    const Store store = OpenMachineRoots();
    // Short-circuit order: the store is tested first, then decoding, so a failed open never
    // decodes or writes.
    return store && DecodePem(pem, der) &&
           ::CertAddEncodedCertificateToStore(store.Get(), X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                              CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
}

bool RemoveTrustedRootForTests(const std::string& pem) {
    std::vector<BYTE> der;
    const Store store = OpenMachineRoots();
    if (!store || !DecodePem(pem, der)) return false;
    const Certificate wanted(
        ::CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size())));
    // The context serves only as the search key for CERT_FIND_EXISTING; it is never the one
    // deleted.
    if (!wanted) return false;
    PCCERT_CONTEXT found =
        ::CertFindCertificateInStore(store.Get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted.Get(), nullptr);
    // CertDeleteCertificateFromStore frees the context it is given.
    return found && ::CertDeleteCertificateFromStore(found);
}

}  // namespace platform
