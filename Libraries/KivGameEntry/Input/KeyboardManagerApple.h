#pragma once
// The platform's hardware keyboard: installs the key-press callback, keeps
// the raw key set that presses write on the main thread, and hands it to the
// frame step under its mutex. One exists at a time.
#include "KivBase/Threads/Mutex.h"
#include "KivGameEntry/Input/KeyboardManager.h"

namespace Kiv::Platform {
struct UIPressesEvent;
}

namespace Kiv::Input {

class KeyboardManagerApple : public KeyboardManager {
public:
    KeyboardManagerApple();
    ~KeyboardManagerApple() override;

    // System version 14 or later and a hardware keyboard attached.
    bool isAvailable() override;
    // The keyboard icons and key glyphs of KeyGlyphs.h.
    bool renderDeviceIcon(uint32_t icon, bool fill, uint8_t** outPixels, uint32_t* outWidth,
                          uint32_t* outHeight) override;
    bool renderKeyGlyph(uint32_t key, bool fill, uint8_t** outPixels, uint32_t* outWidth,
                        uint32_t* outHeight) override;
    const char* getKeyLabel(uint32_t key) override;
    void pollRaw(KeySet& out) override;

    // Main thread: every press that has a key and a mapped usage sets its
    // key's raw bit (began, stationary) or clears it (any other phase).
    void handlePresses(const Kiv::Platform::UIPressesEvent& event);

private:
    static void onPresses(const Kiv::Platform::UIPressesEvent& event);

    Kiv::Base::Mutex mMutex;
    KeySet mRaw;
};

} // namespace Kiv::Input
