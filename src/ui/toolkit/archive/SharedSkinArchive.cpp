#include "ui/toolkit/archive/SharedSkinArchive.h"

#include <utility>

namespace toolkit {

namespace {

struct SharedState {
    bool marker = false;           // "membuffer"
    std::vector<uint8_t> buffer;   // the resource's bytes, for the life of the process
    SkinArchive archive;
};

// Made on first use and never destroyed, as the archive is kept until
// the process ends: no window outliving the statics can find it gone.
SharedState& State() {
    static SharedState* const state = new SharedState;
    return *state;
}

}  // namespace

const SkinArchive* SharedSkinArchive::FromResource(const ResourceLoader& loadResource) {
    SharedState& state = State();
    if (!state.marker) {
        std::vector<uint8_t> bytes = loadResource ? loadResource() : std::vector<uint8_t>();
        if (bytes.empty()) return nullptr;
        state.buffer = std::move(bytes);
        state.archive.OpenFromMemory(state.buffer.data(), state.buffer.size());
        state.marker = true;
    }
    return Get();
}

bool SharedSkinArchive::IsSet() { return State().marker; }

const SkinArchive* SharedSkinArchive::Get() {
    const SharedState& state = State();
    return state.marker && state.archive.IsOpen() ? &state.archive : nullptr;
}

void SharedSkinArchive::ResetForTests() {
    SharedState& state = State();
    state.archive.Close();
    state.buffer = std::vector<uint8_t>();
    state.marker = false;
}

}  // namespace toolkit
