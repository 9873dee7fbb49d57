#pragma once
// Data resources of the running program. Windows: the executable's own
// resources (FindResource in the module that started the process). POSIX
// has no resources: programs link their data in and register it under the
// same type and id with a LinkedResource, which notavion_embed_skin
// (cmake/SkinPack.cmake) generates.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// A copy of the resource's bytes; empty when the resource is missing,
// cannot be loaded or is empty. Any thread.
std::vector<uint8_t> LoadModuleResource(const std::wstring& type, int id);

// POSIX: makes bytes (which must live as long as the process) the resource
// type/id of this program; a later registration of the same type and id
// replaces it. Made at static initialisation. Windows: does nothing.
class LinkedResource {
public:
    LinkedResource(const wchar_t* type, int id, std::span<const uint8_t> bytes);
};

}  // namespace platform
