/*
 * Thin Windows wrappers for paths, folders, links and whole-file reads and writes, each giving
 * back the system call's outcome as a bool, an optional or an empty string. The fixed-buffer
 * helpers bound paths by MAX_PATH, while FullFolderPath asks for the size it needs first. File
 * handles go into a local UniqueHandle, so they are closed on every return.
 */
#include "platform/FileSystem.h"

#include "platform/UniqueHandle.h"
#include "platform/win32/Win32.h"

#include <sddl.h>
#include <shlwapi.h>

#include <algorithm>
#include <cwctype>

namespace platform {

const wchar_t kPathSeparator = L'\\';

bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring GetModulePath() {
    wchar_t buffer[MAX_PATH] = {};
    // Cuts a longer path at MAX_PATH - 1 characters; the caller works with
    // what fits, as the rest of the system does.
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return std::wstring(buffer, length);
}

std::wstring RemoveFileSpec(const std::wstring& path) {
    wchar_t buffer[MAX_PATH] = {};
    // At most MAX_PATH - 1 characters are copied, so the zeroed buffer keeps its terminator; a
    // longer path is cut before its last part is removed.
    path.copy(buffer, std::min<size_t>(path.size(), MAX_PATH - 1));
    ::PathRemoveFileSpecW(buffer);
    return buffer;
}

std::optional<std::wstring> RelativeFolderPath(const std::wstring& from, const std::wstring& to) {
    // PathRelativePathToW writes at most MAX_PATH characters and needs both
    // paths within that length.
    if (from.size() >= MAX_PATH || to.size() >= MAX_PATH) return std::nullopt;
    wchar_t relative[MAX_PATH] = {};
    if (!::PathRelativePathToW(relative, from.c_str(), FILE_ATTRIBUTE_DIRECTORY, to.c_str(), FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return std::wstring(relative);
}

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "C:\..." or "\\server\share...": two separators, then a server name that
// is not a device prefix ("." or "?").
bool IsFromRoot(const std::wstring& path) {
    const bool drive = path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && IsSeparator(path[2]);
    // The third character must begin a name, not be another separator, a dot or a question mark; a
    // length of five leaves room for the shortest share, such as "\\a\b".
    const bool share = path.size() >= 5 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]) &&
                       path[2] != L'.' && path[2] != L'?';
    return drive || share;
}

}  // namespace

std::optional<std::wstring> FullFolderPath(const std::wstring& path) {
    if (!IsFromRoot(path)) return std::nullopt;
    // Called with no buffer, it returns the size needed with the terminator; the second call
    // returns the length without it, so a valid result is always below needed.
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return std::nullopt;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return std::nullopt;
    full.resize(length);
    // A reserved name ("C:\Apps\con") comes back as a device ("\\.\con").
    if (!IsFromRoot(full)) return std::nullopt;
    // The root of a drive keeps its separator ("C:\"); a share's root is
    // "\\server\share" without one.
    while (full.size() > 3 && IsSeparator(full.back())) full.pop_back();
    return full;
}

bool PathExists(const std::wstring& path) { return ::PathFileExistsW(path.c_str()) != FALSE; }

bool CreateOneDirectory(const std::wstring& path) { return ::CreateDirectoryW(path.c_str(), nullptr) != FALSE; }

bool MakeHardLink(const std::wstring& existing, const std::wstring& link) {
    return ::CreateHardLinkW(link.c_str(), existing.c_str(), nullptr) != FALSE;
}

bool MakeSymbolicLink(const std::wstring& target, const std::wstring& link) {
    // SYMBOLIC_LINK_FLAG_FILE: 0; the call needs SeCreateSymbolicLinkPrivilege.
    return ::CreateSymbolicLinkW(link.c_str(), target.c_str(), 0) != FALSE;
}

bool CreatePrivateDirectory(const std::wstring& path) {
    // Protected (P): nothing inherited from the temporary folder, where the
    // user has full control; SYSTEM and Administrators have full control of
    // the folder and of what is made in it (OICI); nobody else has access.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)",
                                                                SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    // The descriptor is freed whether or not the folder was made.
    const bool created = ::CreateDirectoryW(path.c_str(), &attributes) != FALSE;
    ::LocalFree(descriptor);
    return created;
}

std::wstring GetTempFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    // GetTempPathW returns the length without the terminator, or the size it needs if the buffer
    // is too small, so any result above MAX_PATH is a failure and gives an empty string.
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) return {};
    return std::wstring(buffer, length);
}

bool QueryDiskFreeSpace(const std::wstring& directory, DiskSpace& space, uint32_t& errorCode) {
    ULARGE_INTEGER available{}, total{}, totalFree{};
    if (!::GetDiskFreeSpaceExW(directory.c_str(), &available, &total, &totalFree)) {
        // Read at once, before any other call can overwrite the last error.
        errorCode = ::GetLastError();
        return false;
    }
    space = {available.QuadPart, total.QuadPart, totalFree.QuadPart};
    return true;
}

namespace {
struct FileCloser {
    using Type = HANDLE;
    // INVALID_HANDLE_VALUE is the empty value here because it is what CreateFileW fails with.
    static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Type handle) noexcept { ::CloseHandle(handle); }
};
using File = UniqueHandle<FileCloser>;
}  // namespace

CappedRead ReadFileUpTo(const std::wstring& path, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    // Write sharing lets a file still open for writing elsewhere be read.
    File file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return CappedRead::kFailed;
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr)) {
            // Partial content is dropped, so a failed read leaves bytes empty rather than holding
            // part of the file.
            bytes = std::string();
            return CappedRead::kFailed;
        }
        if (got == 0) return CappedRead::kRead;
        // Compares with the room left instead of adding to the size, so no sum can overflow: with
        // maxBytes 100 and 80 bytes held, a chunk of 30 is refused.
        if (got > maxBytes - bytes.size()) {
            bytes = std::string();
            return CappedRead::kTooLarge;
        }
        bytes.append(chunk, got);
    }
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    // max_size is the cap, so only the string's own limit stops the read; ReadFileUpTo clears
    // bytes first, so its earlier content never counts.
    return ReadFileUpTo(path, bytes.max_size(), bytes) == CappedRead::kRead;
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    // Share mode 0 keeps others from opening the file while it is written, and CREATE_ALWAYS
    // empties an existing file first.
    File file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    size_t offset = 0;
    while (offset < bytes.size()) {
        DWORD written = 0;
        // At most 1 MiB (1 << 20 bytes) goes per call, which also keeps the count within a DWORD.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - offset, 1u << 20));
        if (!::WriteFile(file.Get(), bytes.data() + offset, chunk, &written, nullptr) || written == 0) return false;
        offset += written;
    }
    return true;
}

bool DeleteOneFile(const std::wstring& path) { return ::DeleteFileW(path.c_str()) != FALSE; }

bool CopyOneFile(const std::wstring& from, const std::wstring& to) {
    // FALSE for the fail-if-exists argument: an existing target is overwritten.
    return ::CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

bool RemoveOneDirectory(const std::wstring& path) { return ::RemoveDirectoryW(path.c_str()) != FALSE; }

bool ReplaceFileWith(const std::wstring& from, const std::wstring& to) {
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move has been flushed to disk.
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

}  // namespace platform
