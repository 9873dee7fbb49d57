#pragma once
// Installs a headless modal responder for the lifetime of a scope: however
// the scope ends (a failed ASSERT returns early), later tests find none.
#include "ui/host/headless/HeadlessHost.h"

#include <utility>

namespace toolkit::test {

class ModalResponderGuard {
public:
    explicit ModalResponderGuard(host::HeadlessHost::ModalResponder responder) {
        host::HeadlessHost::SetModalResponder(std::move(responder));
    }
    ~ModalResponderGuard() { host::HeadlessHost::SetModalResponder(nullptr); }
    ModalResponderGuard(const ModalResponderGuard&) = delete;
    ModalResponderGuard& operator=(const ModalResponderGuard&) = delete;
};

}  // namespace toolkit::test
