#pragma once
// A file held open so that what is checked is what runs: opened for
// reading, and on Windows shared for reading only, so that while it is held
// no other program can open it to write, delete or rename it (the system's
// loader can still open it to start it, since it only reads). An installer
// that runs elevated checks a file that a program without that right may
// have written, in a folder that program may write: the file must stay
// the one checked until the child is running.
//
// POSIX has no mandatory sharing modes: holding there keeps the
// descriptor and the checks of the opening, but does not keep others out.
// POSIX is where the logic is developed and tested, never where it ships.
#include "platform/Handles.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Why a file could not be held.
enum class HoldRefusal {
    kNone,
    kCannotOpen,      // missing, or open elsewhere for writing or deleting
    kNotRegularFile,  // a folder or a device
    kReparsePoint,    // a symbolic link or junction: it could lead anywhere
    kSeveralLinks,    // a hard link: another name could change it
};

class HeldFile {
public:
    HeldFile() = default;
    HeldFile(HeldFile&&) noexcept = default;
    HeldFile& operator=(HeldFile&&) noexcept = default;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Opens the file at path and holds it. The path's last element itself
    // must be a plain file with one name; a link there is refused, never
    // followed. Fails (not held, refusal set) otherwise.
    static HeldFile Open(const std::wstring& path, HoldRefusal& refusal);

    bool IsHeld() const { return m_Handle.IsValid(); }
    const std::wstring& Path() const { return m_Path; }
    // Reads up to size bytes from offset (the file's position is neither
    // used nor moved, so other readers of the handle do not disturb it);
    // got is 0 at the end. False on a read error or when not held.
    bool ReadAt(uint64_t offset, void* buffer, size_t size, size_t& got) const;
    // The handle, for the system's checks of the held file (the signature
    // check). Borrowed: the file stays held by this object.
    FileHandle::Type Handle() const { return m_Handle.Get(); }
    // Lets the file go: others may change it again.
    void Release() { m_Handle.Reset(); }

private:
    FileHandle m_Handle;
    std::wstring m_Path;
};

}  // namespace platform
