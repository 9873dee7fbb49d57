#pragma once
// The process-wide skin archive held in memory: the first window that
// needs the skin from the program's resources copies the resource's bytes
// into a buffer kept for the life of the process and opens the archive from
// it; the toolkit then records that the skin comes from a memory archive
// (the "membuffer" marker). Every later window finds the marker set and
// reuses that archive without reading the resource again.
//
// Window thread only: there is no lock. The archive is never freed (outside
// tests), so windows may keep the pointer for as long as they live.
#include "ui/toolkit/archive/SkinArchive.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace toolkit {

class SharedSkinArchive {
public:
    // Returns the resource's bytes (a copy), or nothing when the resource is
    // missing, cannot be loaded or is empty. The Win32 one finds
    // "ZIPRES"/147 in the module.
    using ResourceLoader = std::function<std::vector<uint8_t>()>;

    // With the marker set: the archive set up before (null when it could not
    // be opened); loadResource is not called. Without it: calls
    // loadResource once. Empty bytes leave the marker unset and give null,
    // so the window stays empty, and the next window asks the loader again.
    // Otherwise the bytes are kept, the archive is opened from them and the
    // marker is set whatever the opening gave: an archive whose header
    // cannot be read gives null now and for every later window, and their
    // file lookups go to disk (SkinFiles with no archive).
    static const SkinArchive* FromResource(const ResourceLoader& loadResource);

    // True once a window has set up the memory archive (the "membuffer"
    // marker), opened or not.
    static bool IsSet();

    // The opened archive, or null (marker unset, or the archive could not be
    // opened).
    static const SkinArchive* Get();

    // Tests only: closes the archive, frees the buffer and clears the
    // marker, as at process start. No window may still use the archive.
    static void ResetForTests();
};

}  // namespace toolkit
