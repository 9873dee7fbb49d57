#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The separator that the platform's paths use ('\\' on Windows, '/' on POSIX).
extern const wchar_t kPathSeparator;

// True for every character the platform accepts as a path separator
// (Windows: '\\' and '/'; POSIX: '/').
bool IsPathSeparator(wchar_t c);

// Full path of the running executable, read into 260 characters as
// GetModuleFileNameW does (longer paths come back cut); empty on failure.
std::wstring GetModulePath();

// path without its last element, as PathRemoveFileSpecW leaves it in a
// buffer of MAX_PATH characters (path cut to 259): a root keeps its
// separator ("D:\uninst.ep" gives "D:\", since "D:" would name the
// drive's current folder; "/x" gives "/" on POSIX); "\\server\share\x"
// gives the share. A path without a separator gives an empty text.
std::wstring RemoveFileSpec(const std::wstring& path);

// The relative path from folder from to folder to, both taken as folders
// (PathRelativePathToW with FILE_ATTRIBUTE_DIRECTORY): "." for the same
// folder, components compared without regard to letter case. Nothing when
// no relative path can be formed (an empty path, different drives or
// roots). POSIX forms it the same way over "/"-separated components.
std::optional<std::wstring> RelativeFolderPath(const std::wstring& from, const std::wstring& to);

// The full form of a folder path given from a root: on Windows a drive
// letter, a colon and a separator ("C:\Apps") or a share
// ("\\server\share\Apps"), on POSIX a leading "/". "." and ".." are
// resolved, separators made the platform's, and trailing separators
// dropped (a root keeps its own). Nothing for any other path: a relative
// one ("Apps"), one relative to a drive's current folder ("D:Apps"), one
// rooted on the current drive ("\Apps"), a device path ("\\.\", "\\?\"),
// or one the system cannot make whole (GetFullPathNameW). An elevated
// installer would otherwise create, record and hand on a folder that
// depends on where it happened to be started.
std::optional<std::wstring> FullFolderPath(const std::wstring& path);

// True when a file or folder exists at path (PathFileExistsW).
bool PathExists(const std::wstring& path);

// Creates one folder level (CreateDirectoryW). False when it cannot be
// created, an existing folder included.
bool CreateOneDirectory(const std::wstring& path);

// Creates one folder level that only the system and administrators can
// open (Windows: a protected DACL granting SYSTEM and Administrators full
// control, nothing inherited from the parent; POSIX: mode 0700). False when
// it cannot be created, an existing folder included: a folder that someone
// else made first is never taken over.
bool CreatePrivateDirectory(const std::wstring& path);

// The user's temporary folder, ending with a separator (GetTempPathW);
// empty on failure.
std::wstring GetTempFolder();

struct DiskSpace {
    uint64_t freeBytesAvailable;
    uint64_t totalBytes;
    uint64_t totalFreeBytes;
};
// GetDiskFreeSpaceExW for the volume holding directory. On failure returns
// false and sets errorCode to the system error number.
bool QueryDiskFreeSpace(const std::wstring& directory, DiskSpace& space, uint32_t& errorCode);

// Reads and writes whole files (test fixtures and small settings files).
bool ReadWholeFile(const std::wstring& path, std::string& bytes);

enum class CappedRead { kRead, kTooLarge, kFailed };
// Reads a file whole when it holds at most maxBytes; a larger one (or one
// that never ends, like a device) gives kTooLarge with bytes empty, having
// held no more than maxBytes and one block. kFailed when it cannot be
// opened or read.
CappedRead ReadFileUpTo(const std::wstring& path, size_t maxBytes, std::string& bytes);
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
bool DeleteOneFile(const std::wstring& path);
// Copies a file over any existing one, keeping it executable where the
// source is (CopyFileW).
bool CopyOneFile(const std::wstring& from, const std::wstring& to);
bool RemoveOneDirectory(const std::wstring& path);

// Test fixtures: a second name for a file (a hard link: CreateHardLinkW,
// link), and a symbolic link to a file (CreateSymbolicLinkW, which Windows
// grants only with a privilege; symlink). False when not made.
bool MakeHardLink(const std::wstring& existing, const std::wstring& link);
bool MakeSymbolicLink(const std::wstring& target, const std::wstring& link);

// Moves from over to, replacing an existing file in one step where the file
// system allows (MoveFileExW with MOVEFILE_REPLACE_EXISTING; rename).
bool ReplaceFileWith(const std::wstring& from, const std::wstring& to);

}  // namespace platform
