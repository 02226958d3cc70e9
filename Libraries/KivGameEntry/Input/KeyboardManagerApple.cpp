/*
 * Carries key presses from the platform to the frame step. onPresses finds the live manager
 * through gInstance, handlePresses folds the event into mRaw, and pollRaw copies mRaw out when
 * update asks for it. mMutex guards mRaw on both sides.
 */
#include "KivGameEntry/Input/KeyboardManagerApple.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Input/KeyGlyphs.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Input/PlatformKeyPress.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Platform/UIKit/UIPress.h"

#include <atomic>

namespace Kiv::Input {

namespace {
std::atomic<KeyboardManagerApple*> gInstance{nullptr};
} // namespace

KeyboardManagerApple::KeyboardManagerApple() {
    // The mutex is ready and the instance published before the callback is set, so a press that
    // arrives at once finds a usable object.
    mMutex.init(false);
    gInstance.store(this, std::memory_order_release);
    setKeyPressCallback(&KeyboardManagerApple::onPresses);
}

KeyboardManagerApple::~KeyboardManagerApple() {
    setKeyPressCallback(nullptr);
    KeyboardManagerApple* self = this;
    // Clears the pointer only if it still names this object, so a manager that has since stored
    // itself there stays registered.
    gInstance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    mMutex.destroy();
}

bool KeyboardManagerApple::isAvailable() {
    return Kiv::Base::gDeviceInfo.isOsVersionAtLeast(14, 0, 0) && Kiv::Platform::isHardwareKeyboardAttached();
}

bool KeyboardManagerApple::renderDeviceIcon(uint32_t icon, bool fill, uint8_t** outPixels, uint32_t* outWidth,
                                            uint32_t* outHeight) {
    // The qualification is needed: the bare name would find this member function and call it
    // without end.
    return Kiv::Input::renderDeviceIcon(icon, fill, outPixels, outWidth, outHeight);
}

bool KeyboardManagerApple::renderKeyGlyph(uint32_t key, bool fill, uint8_t** outPixels, uint32_t* outWidth,
                                          uint32_t* outHeight) {
    return Kiv::Input::renderKeyGlyph(key, fill, outPixels, outWidth, outHeight);
}

const char* KeyboardManagerApple::getKeyLabel(uint32_t key) {
    return keyLabel(key);
}

void KeyboardManagerApple::pollRaw(KeySet& out) {
    Kiv::Base::ScopedLock lock(mMutex);
    out = mRaw;
}

void KeyboardManagerApple::handlePresses(const Kiv::Platform::UIPressesEvent& event) {
    using Kiv::Platform::UIPressPhase;
    Kiv::Base::ScopedLock lock(mMutex);
    for (const Kiv::Platform::UIPress& press : event.mAllPresses) {
        if (!press.mbHasKey) {
            continue;
        }
        const uint32_t key = keyFromHidUsage(press.mKey.mKeyCode);
        if (key == kNoKey) {
            continue;
        }
        // A stationary press is a key still held, so it counts as down; any other phase clears the
        // bit. Keys absent from the event keep theirs.
        if (press.mPhase == UIPressPhase::Began || press.mPhase == UIPressPhase::Stationary) {
            mRaw.set(key);
        } else {
            mRaw.reset(key);
        }
    }
}

void KeyboardManagerApple::onPresses(const Kiv::Platform::UIPressesEvent& event) {
    // The acquire pairs with the constructor's release store, so the mutex set up before it is
    // visible here.
    KeyboardManagerApple* instance = gInstance.load(std::memory_order_acquire);
    if (instance != nullptr) {
        instance->handlePresses(event);
    }
}

} // namespace Kiv::Input
