// Reads the input as the installer's registry values read as text (the
// recorded installation folder and uninstaller): a mode byte, four bytes of
// value type, then the value's bytes. In mode 0 the bytes are stored as a
// value and read back as text. Natively, mode 1 takes them as the whole
// key, as its file in the registry folder (platform/Registry.h) holds it,
// which any program of the user can write.
//
// Invariants:
// - a value's text is its bytes taken as UTF-16 little-endian units up to
//   the first zero unit (an odd last byte a unit of its own), surrogate
//   pairs joined where wchar_t is wider; it holds no zero and is never
//   longer than half the bytes, rounded up; its type is the stored one;
// - the text written back is stored as text, natively exactly those units;
// - natively, a key's file that reads at all keeps every value as it read
//   when another value is written;
// - the folder made of the text: nothing for a path that is not rooted;
//   a full form that is rooted, normalised (no empty, "." or ".." part, no
//   trailing separator but the root's) and its own full form, the same
//   folder as itself; the uninstaller path joined to it names uninst.ep
//   in it.
#include "FuzzCheck.h"
#include "InputReader.h"
#include "QuietLog.h"
#include "WorkFolder.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "utils/Path.h"
#include "utils/Registry.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr wchar_t kFuzzValue[] = L"FuzzRegistryText";
constexpr wchar_t kFuzzCopy[] = L"FuzzRegistryText.Copy";

// On POSIX the registry is a folder of files (NOTAVION_REGISTRY_DIR), whose
// key files this target writes itself, and paths are POSIX paths; Windows
// has the system's registry and paths.
bool RegistryIsAFolder() { return platform::kPathSeparator == L'/'; }

// The registry folder of this process, made once and removed at exit.
const std::filesystem::path& RegistryFolder() {
    static const bool named = [] {
        platform::WriteEnvironmentVariable(
            L"NOTAVION_REGISTRY_DIR",
            fuzz::WorkFolder("notavion-registry-fuzz", std::filesystem::path("HKEY_CURRENT_USER") / "Software" /
                                                           "CorvelSoft")
                .wstring());
        return true;
    }();
    (void)named;
    return fuzz::WorkFolder("notavion-registry-fuzz");
}

// The UTF-16 units of bytes up to the first zero unit.
std::vector<uint16_t> Units(const std::vector<uint8_t>& bytes) {
    std::vector<uint16_t> units;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const uint16_t unit = static_cast<uint16_t>(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0));
        if (unit == 0) break;
        units.push_back(unit);
    }
    return units;
}

std::wstring ExpectedText(const std::vector<uint16_t>& units) {
    std::wstring text;
    for (size_t i = 0; i < units.size(); ++i) {
        const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        const bool lowNext = i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
        if (sizeof(wchar_t) > 2 && high && lowNext) {
            text.push_back(static_cast<wchar_t>(0x10000 + ((units[i] - 0xD800u) << 10) + (units[i + 1] - 0xDC00u)));
            ++i;
        } else {
            text.push_back(static_cast<wchar_t>(units[i]));
        }
    }
    return text;
}

std::vector<uint8_t> LittleEndian(const std::vector<uint16_t>& units) {
    std::vector<uint8_t> bytes;
    for (const uint16_t unit : units) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// Reads name as text and checks it against the value's bytes.
std::optional<std::wstring> ReadAndCheck(const wchar_t* name) {
    uint32_t storedType = 0;
    std::vector<uint8_t> bytes;
    if (!platform::ReadRegistryValue(Utils::kProductRegistryKey, name, storedType, bytes)) {
        uint32_t type = 12345;
        std::wstring text = L"unchanged";
        FUZZ_CHECK(!Utils::ReadRegString(name, type, text), "a value that cannot be read gives no text");
        FUZZ_CHECK(type == 12345 && text == L"unchanged", "nor changes the caller's");
        return std::nullopt;
    }
    FUZZ_CHECK(bytes.size() <= platform::kMaxRegistryValueBytes, "a value read is within its cap");
    uint32_t type = 0;
    std::wstring text;
    FUZZ_CHECK(Utils::ReadRegString(name, type, text), "a value that reads gives its text");
    FUZZ_CHECK(type == storedType, "the stored type");
    FUZZ_CHECK(text.find(L'\0') == std::wstring::npos, "no zero in a text");
    FUZZ_CHECK(text.size() <= (bytes.size() + 1) / 2, "no more characters than units");
    const std::vector<uint16_t> units = Units(bytes);
    FUZZ_CHECK(text == ExpectedText(units), "the units up to the first zero one, pairs joined");

    FUZZ_CHECK(Utils::WriteRegString(kFuzzCopy, text), "the text is written back");
    uint32_t copyType = 0;
    std::vector<uint8_t> copy;
    FUZZ_CHECK(platform::ReadRegistryValue(Utils::kProductRegistryKey, kFuzzCopy, copyType, copy), "and read");
    FUZZ_CHECK(copyType == platform::kRegSz, "the text is stored as text");
    // The folder registry is the platform layer's own and stores the units
    // exactly; what the system's registry keeps of an odd text is its own.
    if (RegistryIsAFolder()) FUZZ_CHECK(copy == LittleEndian(units), "the text stores the same units");
    return text;
}

// The full form of a POSIX folder: rooted, no empty, "." or ".." part, no
// trailing separator but the root's, and its own full form.
void CheckPosixFullForm(const std::wstring& text, const std::optional<std::wstring>& full) {
    FUZZ_CHECK(full.has_value() == (!text.empty() && text[0] == L'/'), "a folder counts when it is rooted");
    if (!full) return;
    FUZZ_CHECK(!full->empty() && (*full)[0] == L'/', "its full form is rooted");
    FUZZ_CHECK(*full == L"/" || full->back() != L'/', "no trailing separator but the root's");
    const std::wstring padded = *full + L"/";
    FUZZ_CHECK(padded.find(L"//") == std::wstring::npos || *full == L"/", "no empty part");
    FUZZ_CHECK(padded.find(L"/./") == std::wstring::npos && padded.find(L"/../") == std::wstring::npos,
               "no . or .. part");
    FUZZ_CHECK(platform::FullFolderPath(*full) == full, "a full form is its own full form");
    FUZZ_CHECK(platform::RelativeFolderPath(*full, *full) == std::optional<std::wstring>(L"."),
               "a folder is the same folder as itself");
}

// What the window makes of a recorded folder: only a full one counts, and
// the uninstaller is looked for in it. Windows's own rules for a full path
// are the system's; POSIX's are stated here.
void CheckFolder(const std::wstring& text) {
    const std::optional<std::wstring> full = platform::FullFolderPath(text);
    if (RegistryIsAFolder()) CheckPosixFullForm(text, full);
    if (!full || text.empty()) return;
    const std::wstring uninstaller = Utils::JoinPath(text, L"uninst.ep");
    FUZZ_CHECK(Utils::FileNameOf(uninstaller) == L"uninst.ep", "the uninstaller's name");
    FUZZ_CHECK(uninstaller.compare(0, text.size(), text) == 0, "in the recorded folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLibraryLog();
    fuzz::InputReader input(data, size);
    const uint8_t mode = input.Byte();
    const uint32_t type = static_cast<uint32_t>(input.Unsigned(4));
    const std::string rest = input.Bytes(size);
    const std::vector<uint8_t> bytes(rest.begin(), rest.end());
    if (RegistryIsAFolder() && (mode & 1)) {
        const std::filesystem::path& folder = RegistryFolder();
        const std::wstring keyFile = (folder / "HKEY_CURRENT_USER" / "Software" / "CorvelSoft" / "Notavion.values").wstring();
        FUZZ_CHECK(platform::WriteWholeFile(keyFile, rest), "the key's file is written");
        uint32_t pathType = 0, uninstallerType = 0;
        std::vector<uint8_t> pathBytes, uninstallerBytes;
        const bool hasPath =
            platform::ReadRegistryValue(Utils::kProductRegistryKey, L"InstallPath", pathType, pathBytes);
        const bool hasUninstaller =
            platform::ReadRegistryValue(Utils::kProductRegistryKey, L"UnInstallEp", uninstallerType, uninstallerBytes);
        const std::optional<std::wstring> path = ReadAndCheck(L"InstallPath");
        const std::optional<std::wstring> uninstallerPath = ReadAndCheck(L"UnInstallEp");
        if (path) CheckFolder(*path);
        if (uninstallerPath) CheckFolder(*uninstallerPath);
        // ReadAndCheck wrote its copy beside them: the others are kept.
        uint32_t typeAfter = 0;
        std::vector<uint8_t> bytesAfter;
        FUZZ_CHECK(platform::ReadRegistryValue(Utils::kProductRegistryKey, L"InstallPath", typeAfter, bytesAfter) ==
                       hasPath,
                   "a write keeps the other values");
        if (hasPath) FUZZ_CHECK(typeAfter == pathType && bytesAfter == pathBytes, "as they were");
        FUZZ_CHECK(platform::ReadRegistryValue(Utils::kProductRegistryKey, L"UnInstallEp", typeAfter, bytesAfter) ==
                       hasUninstaller,
                   "a write keeps the other values");
        if (hasUninstaller) FUZZ_CHECK(typeAfter == uninstallerType && bytesAfter == uninstallerBytes, "as they were");
        return 0;
    }
    if (RegistryIsAFolder()) RegistryFolder();
    FUZZ_CHECK(platform::WriteRegistryValue(Utils::kProductRegistryKey, kFuzzValue, type, bytes), "the value is stored");
    const std::optional<std::wstring> text = ReadAndCheck(kFuzzValue);
    FUZZ_CHECK(text.has_value(), "a stored value reads");
    CheckFolder(*text);
    return 0;
}
