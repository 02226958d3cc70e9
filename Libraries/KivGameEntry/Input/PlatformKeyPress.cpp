#include "KivGameEntry/Input/PlatformKeyPress.h"

#include <atomic>

namespace Kiv::Input {

namespace {
// Set and cleared while no frame runs (input start-up and shutdown), read by
// the main thread's press handling.
std::atomic<KeyPressCallback> gKeyPressCallback{nullptr};
} // namespace

KeyPressCallback getKeyPressCallback() {
    return gKeyPressCallback.load(std::memory_order_acquire);
}

void setKeyPressCallback(KeyPressCallback callback) {
    gKeyPressCallback.store(callback, std::memory_order_release);
}

} // namespace Kiv::Input
