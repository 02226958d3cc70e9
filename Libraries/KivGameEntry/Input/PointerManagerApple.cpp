/*
 * Routes the platform's plain-function touch callback to the live pointer manager through one
 * atomic pointer.
 */
#include "KivGameEntry/Input/PointerManagerApple.h"

#include <atomic>

namespace Kiv::Input {

namespace {
std::atomic<PointerManagerApple*> gInstance{nullptr};
} // namespace

PointerManagerApple::PointerManagerApple() {
    gInstance.store(this, std::memory_order_release);
    setTouchCallback(&PointerManagerApple::onTouches);
}

PointerManagerApple::~PointerManagerApple() {
    setTouchCallback(nullptr);
    // The exchange clears the pointer only while it still names this object, so a pointer stored
    // by another manager stays in place.
    PointerManagerApple* self = this;
    gInstance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void PointerManagerApple::onTouches(const PlatformTouch* touches, uint32_t count, float scale) {
    PointerManagerApple* instance = gInstance.load(std::memory_order_acquire);
    if (instance != nullptr) {
        instance->handleTouches(touches, count, scale);
    }
}

} // namespace Kiv::Input
