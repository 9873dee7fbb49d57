#pragma once
// Installs a headless modal responder for the lifetime of a scope: however
// the scope ends (a failed ASSERT returns early), later tests find none.
#include "ui/toolkit/headless/HeadlessHost.h"

#include <utility>

namespace toolkit::test {

class ModalResponderGuard {
public:
    explicit ModalResponderGuard(HeadlessHost::ModalResponder responder) {
        HeadlessHost::SetModalResponder(std::move(responder));
    }
    ~ModalResponderGuard() { HeadlessHost::SetModalResponder(nullptr); }
    ModalResponderGuard(const ModalResponderGuard&) = delete;
    ModalResponderGuard& operator=(const ModalResponderGuard&) = delete;
};

}  // namespace toolkit::test
