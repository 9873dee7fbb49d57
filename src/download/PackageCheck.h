#pragma once
// What a program file must be before the elevated installer runs it: held
// (platform/HeldFile.h), so that it stays the file checked until the child
// has started; its MD5 the one its address names, when the address names
// one; and signed by the product's publisher. The digest only proves that
// the bytes are the ones the address names, and whoever answered the
// request chose that address: the signature is what says who made them.
#include "platform/CodeSignature.h"
#include "platform/HeldFile.h"

#include <cstdint>
#include <string>

namespace download {

// The organisation (O) whose signature the product's packages and
// uninstallers carry: a setting of the build (NOTAVION_PACKAGE_PUBLISHER),
// never something read from a file, the registry or the command line.
extern const wchar_t* const kPackagePublisher;

enum class CheckFailure {
    kNone,
    kNotHeld,         // see refusal: missing, in use, a link, not a plain file
    kDigestMismatch,  // the held bytes' MD5 is not the address's
    kSignature,       // see signature.verdict
};

struct CheckedFile {
    platform::HeldFile file;  // held when the check passed, released otherwise
    CheckFailure failure = CheckFailure::kNotHeld;
    platform::HoldRefusal refusal = platform::HoldRefusal::kNone;
    platform::SignatureCheck signature;
    bool Passed() const { return failure == CheckFailure::kNone; }
};

// Holds the file at path; when expectedDigest is a digest (32 characters)
// compares the MD5 of the held bytes with it (a digest that cannot be read
// does not count against the file: the signature check reads the same
// bytes); then checks that kPackagePublisher signed the held file. Blocks
// while the file is read, twice; any thread.
CheckedFile CheckProgramFile(const std::wstring& path, const std::string& expectedDigest);

// A few words naming what failed, for the download's notes and the
// failure reports; empty when the check passed.
std::wstring DescribeFailure(const CheckedFile& checked);

// The publisher check CheckProgramFile makes: platform::CheckPublisher.
using PublisherCheck = platform::SignatureCheck (*)(const platform::HeldFile& file, const std::wstring& organization);
// Tests of the transfers themselves, whose packages are made-up bytes that
// nobody signed, put their own check in its place; nullptr puts the
// system's back. Never the program's: nothing it reads can reach this.
void ReplacePublisherCheckForTests(PublisherCheck check);

}  // namespace download
