/*
 * Keeps one process-wide atomic flag; the release store pairs with the acquire load, so either
 * function may run on any thread.
 */
#include "Platform/UIKit/HardwareKeyboard.h"

#include <atomic>

namespace Kiv::Platform {

namespace {
std::atomic<bool> gAttached{false};
} // namespace

bool isHardwareKeyboardAttached() { return gAttached.load(std::memory_order_acquire); }

void setHardwareKeyboardAttached(bool attached) { gAttached.store(attached, std::memory_order_release); }

} // namespace Kiv::Platform
