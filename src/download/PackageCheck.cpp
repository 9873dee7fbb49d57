/*
 * Runs the gates a program file must pass, in order: the hold, the optional MD5 comparison, then
 * the publisher signature. The first gate that fails is recorded in a CheckedFile, and the hold is
 * released on any later failure, so a result keeps the file held only when it passed. The
 * publisher test goes through an atomic function pointer that tests may swap. DescribeFailure
 * turns the recorded failure and its detail into a short message.
 */
#include "download/PackageCheck.h"

#include "utils/Md5.h"

#include <atomic>

namespace download {

namespace {

// Two levels, so that the build setting expands before L is pasted onto it; pasting at once would
// glue L to the macro's name instead.
#define NOTAVION_WIDE_TEXT(text) L##text
#define NOTAVION_WIDEN(text) NOTAVION_WIDE_TEXT(text)

constexpr size_t kDigestChars = 32;

// Null selects platform::CheckPublisher. It is atomic, so a swap by a test and a check on another
// thread do not race.
std::atomic<PublisherCheck> g_PublisherCheck{nullptr};

const wchar_t* DescribeRefusal(platform::HoldRefusal refusal) {
    switch (refusal) {
        case platform::HoldRefusal::kNotRegularFile:
            return L"不是普通文件";
        case platform::HoldRefusal::kReparsePoint:
            return L"文件是链接";
        case platform::HoldRefusal::kSeveralLinks:
            return L"文件有多个链接";
        case platform::HoldRefusal::kNone:
        case platform::HoldRefusal::kCannotOpen:
            // These two fall through to the generic wording, as does any value outside the enum.
            break;
    }
    return L"文件无法独占打开";
}

const wchar_t* DescribeSignature(platform::SignatureVerdict verdict) {
    switch (verdict) {
        case platform::SignatureVerdict::kUnsigned:
            return L"无数字签名";
        case platform::SignatureVerdict::kAltered:
            return L"文件与签名不符";
        case platform::SignatureVerdict::kUntrusted:
            return L"签名证书不受信任";
        case platform::SignatureVerdict::kOtherPublisher:
            return L"发布者不符";
        case platform::SignatureVerdict::kTrusted:
        case platform::SignatureVerdict::kNotChecked:
            break;
    }
    return L"签名无法校验";
}

}  // namespace

const wchar_t* const kPackagePublisher = NOTAVION_WIDEN(NOTAVION_PACKAGE_PUBLISHER);

CheckedFile CheckProgramFile(const std::wstring& path, const std::string& expectedDigest) {
    CheckedFile checked;
    checked.file = platform::HeldFile::Open(path, checked.refusal);
    if (!checked.file.IsHeld()) {
        checked.failure = CheckFailure::kNotHeld;
        return checked;
    }
    // A digest of any other length skips the comparison, the empty one included: a 31-character
    // string is ignored, not refused.
    if (expectedDigest.size() == kDigestChars) {
        const std::string actual = Utils::GetHeldFileMd5(checked.file);
        if (actual.size() == kDigestChars && actual != expectedDigest) {
            checked.failure = CheckFailure::kDigestMismatch;
            checked.file.Release();
            return checked;
        }
    }
    const PublisherCheck check = g_PublisherCheck.load();
    checked.signature = check ? check(checked.file, kPackagePublisher)
                              : platform::CheckPublisher(checked.file, kPackagePublisher);
    if (checked.signature.verdict != platform::SignatureVerdict::kTrusted) {
        checked.failure = CheckFailure::kSignature;
        checked.file.Release();
        return checked;
    }
    checked.failure = CheckFailure::kNone;
    return checked;
}

void ReplacePublisherCheckForTests(PublisherCheck check) { g_PublisherCheck = check; }

std::wstring DescribeFailure(const CheckedFile& checked) {
    switch (checked.failure) {
        case CheckFailure::kNone:
            return {};
        case CheckFailure::kNotHeld:
            return DescribeRefusal(checked.refusal);
        case CheckFailure::kDigestMismatch:
            return L"md5不符";
        case CheckFailure::kSignature:
            return DescribeSignature(checked.signature.verdict);
    }
    // Reached only for a value outside the enum, which gets the same empty text as kNone.
    return {};
}

}  // namespace download
