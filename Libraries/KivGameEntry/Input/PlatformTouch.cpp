#include "KivGameEntry/Input/PlatformTouch.h"

#include <atomic>

namespace Kiv::Input {

namespace {
// Set and cleared while no frame runs (input start-up and shutdown), read by
// the main thread's touch handling; atomic so a late touch never reads a torn value.
std::atomic<TouchCallback> gTouchCallback{nullptr};
} // namespace

TouchCallback getTouchCallback() {
    return gTouchCallback.load(std::memory_order_acquire);
}

void setTouchCallback(TouchCallback callback) {
    gTouchCallback.store(callback, std::memory_order_release);
}

} // namespace Kiv::Input
