/*
 * Implements the portable path and file helpers with POSIX calls, giving them Windows-like
 * behaviour. Paths are wide strings, converted to UTF-8 at each system call. RemoveFileSpec cuts
 * at MAX_PATH, folder names compare case-insensitively, the temp folder ends in a separator, and
 * reads are capped in size. The copy and whole-file helpers hold the full contents in memory.
 */
#include "platform/FileSystem.h"

#include "platform/posix/Utf8.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cwctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

using posix::FromUtf8;
using posix::ToUtf8;

const wchar_t kPathSeparator = L'/';

bool IsPathSeparator(wchar_t c) { return c == L'/'; }

std::wstring GetModulePath() {
    char buffer[4096];
    // readlink writes no terminator, so the returned length bounds the view. A failure or an empty
    // answer gives an empty path.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    return FromUtf8(std::string_view(buffer, static_cast<size_t>(length)));
}

std::wstring RemoveFileSpec(const std::wstring& path) {
    // MAX_PATH as the Windows call's buffer holds it.
    constexpr size_t kMaxPathChars = 259;
    // Only the first 259 characters are searched. For example, "/a/b" gives "/a", "/a" gives "/",
    // and "a" (no separator) gives empty.
    const std::wstring cut = path.substr(0, kMaxPathChars);
    const size_t last = cut.find_last_of(L'/');
    if (last == std::wstring::npos) return {};
    return last == 0 ? L"/" : cut.substr(0, last);
}

namespace {

// Splits on '/' and drops empty pieces, so "/a//b/" gives {"a", "b"}. Running while start <= size
// picks up the last piece.
std::vector<std::wstring> FolderComponents(const std::wstring& path) {
    std::vector<std::wstring> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(L'/', start);
        if (end == std::wstring::npos) end = path.size();
        if (end > start) components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// Compares each wide character after towlower, the way Windows treats folder names that differ
// only in case.
bool SameComponent(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
    return true;
}

}  // namespace

std::optional<std::wstring> RelativeFolderPath(const std::wstring& from, const std::wstring& to) {
    // Both must be rooted, like two paths on one drive.
    if (from.empty() || to.empty() || from[0] != L'/' || to[0] != L'/') return std::nullopt;
    const std::vector<std::wstring> a = FolderComponents(from);
    const std::vector<std::wstring> b = FolderComponents(to);
    size_t common = 0;
    while (common < a.size() && common < b.size() && SameComponent(a[common], b[common])) ++common;
    // Up out of what from has beyond the common part, then down into to's.
    std::wstring relative = common == a.size() ? L"." : L"..";
    // The ".." already written leaves one of from's extra components. Each further one adds "/..".
    // For from "/a/b/c" and to "/a/d": common is 1, which gives "../..", then "/d". Equal paths
    // give ".".
    for (size_t i = common + 1; i < a.size(); ++i) relative += L"/..";
    for (size_t i = common; i < b.size(); ++i) relative += L"/" + b[i];
    return relative;
}

bool PathExists(const std::wstring& path) {
    struct stat info{};
    return ::stat(ToUtf8(path).c_str(), &info) == 0;
}

bool CreateOneDirectory(const std::wstring& path) { return ::mkdir(ToUtf8(path).c_str(), 0755) == 0; }

// Works on the text only, with no lookups and no symlink resolution. ".." at the root stays at the
// root. For example, "/a/./b/../c/" gives "/a/c", and "/" gives "/".
std::optional<std::wstring> FullFolderPath(const std::wstring& path) {
    if (path.empty() || path[0] != L'/') return std::nullopt;
    std::vector<std::wstring> parts;
    for (size_t at = 0; at < path.size();) {
        size_t end = path.find(L'/', at);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring part = path.substr(at, end - at);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::wstring full;
    for (const std::wstring& part : parts) full += L"/" + part;
    return full.empty() ? std::wstring(L"/") : full;
}

// Mode 0700 means only the owner can list or enter it.
bool CreatePrivateDirectory(const std::wstring& path) { return ::mkdir(ToUtf8(path).c_str(), 0700) == 0; }

bool MakeHardLink(const std::wstring& existing, const std::wstring& link) {
    return ::link(ToUtf8(existing).c_str(), ToUtf8(link).c_str()) == 0;
}

bool MakeSymbolicLink(const std::wstring& target, const std::wstring& link) {
    return ::symlink(ToUtf8(target).c_str(), ToUtf8(link).c_str()) == 0;
}

std::wstring GetTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = (tmp && *tmp) ? tmp : "/tmp";
    // The result always ends in '/'. An unset or empty TMPDIR falls back to "/tmp/".
    if (folder.back() != '/') folder.push_back('/');
    return FromUtf8(folder);
}

bool QueryDiskFreeSpace(const std::wstring& directory, DiskSpace& space, uint32_t& errorCode) {
    struct statvfs info{};
    if (::statvfs(ToUtf8(directory).c_str(), &info) != 0) {
        errorCode = static_cast<uint32_t>(errno);
        return false;
    }
    // Block counts are in f_frsize units; f_bsize is used when that is 0. freeBytesAvailable
    // (f_bavail) leaves out blocks reserved for the superuser, while totalFreeBytes includes them.
    const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    space.freeBytesAvailable = static_cast<uint64_t>(info.f_bavail) * unit;
    space.totalBytes = static_cast<uint64_t>(info.f_blocks) * unit;
    space.totalFreeBytes = static_cast<uint64_t>(info.f_bfree) * unit;
    return true;
}

CappedRead ReadFileUpTo(const std::wstring& path, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    std::ifstream file(ToUtf8(path), std::ios::binary);
    if (!file) return CappedRead::kFailed;
    char chunk[65536];
    // The final partial chunk fails read() but still has gcount() > 0, so it is appended. End of
    // file alone is not a failure; only badbit is.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        const auto got = static_cast<size_t>(file.gcount());
        // Written as a subtraction so that size + got cannot overflow. Going over the cap returns
        // nothing, with no partial bytes.
        if (got > maxBytes - bytes.size()) {
            bytes = std::string();
            return CappedRead::kTooLarge;
        }
        bytes.append(chunk, got);
    }
    return file.bad() ? CappedRead::kFailed : CappedRead::kRead;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    // With max_size() as the cap, kTooLarge cannot occur in practice.
    return ReadFileUpTo(path, bytes.max_size(), bytes) == CappedRead::kRead;
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    std::ofstream file(ToUtf8(path), std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

bool DeleteOneFile(const std::wstring& path) { return ::unlink(ToUtf8(path).c_str()) == 0; }

bool CopyOneFile(const std::wstring& from, const std::wstring& to) {
    struct stat info{};
    std::string bytes;
    // The source is checked with stat first, so a missing source fails before the target is
    // created or truncated.
    if (::stat(ToUtf8(from).c_str(), &info) != 0 || !ReadWholeFile(from, bytes) || !WriteWholeFile(to, bytes))
        return false;
    // Copies the permission bits, including setuid, setgid and sticky, so a runnable file stays
    // runnable.
    return ::chmod(ToUtf8(to).c_str(), info.st_mode & 07777) == 0;
}

bool RemoveOneDirectory(const std::wstring& path) { return ::rmdir(ToUtf8(path).c_str()) == 0; }

bool ReplaceFileWith(const std::wstring& from, const std::wstring& to) {
    // rename replaces an existing target in one step, but fails across filesystems (EXDEV).
    return std::rename(ToUtf8(from).c_str(), ToUtf8(to).c_str()) == 0;
}

}  // namespace platform
