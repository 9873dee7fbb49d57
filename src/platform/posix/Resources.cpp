#include "platform/Resources.h"

#include <map>
#include <mutex>
#include <utility>

namespace platform {
namespace {

struct Registry {
    std::mutex lock;
    std::map<std::pair<std::wstring, int>, std::span<const uint8_t>> resources;
};

// Built on first use: registrations run at static initialisation, in an
// order across files that nothing fixes.
Registry& Resources() {
    static Registry registry;
    return registry;
}

}  // namespace

LinkedResource::LinkedResource(const wchar_t* type, int id, std::span<const uint8_t> bytes) {
    Registry& registry = Resources();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.resources[{type, id}] = bytes;
}

std::vector<uint8_t> LoadModuleResource(const std::wstring& type, int id) {
    Registry& registry = Resources();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.resources.find({type, id});
    if (found == registry.resources.end()) return {};
    return {found->second.begin(), found->second.end()};
}

}  // namespace platform
