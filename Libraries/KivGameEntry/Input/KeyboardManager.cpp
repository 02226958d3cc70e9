/*
 * Derives each frame's key edges by comparing the polled set with the previous one; the drawing
 * and label methods are fallbacks for subclasses.
 */
#include "KivGameEntry/Input/KeyboardManager.h"

namespace Kiv::Input {

bool KeyboardManager::renderDeviceIcon(uint32_t, bool, uint8_t**, uint32_t*, uint32_t*) {
    return false;
}

bool KeyboardManager::renderKeyGlyph(uint32_t, bool, uint8_t**, uint32_t*, uint32_t*) {
    return false;
}

const char* KeyboardManager::getKeyLabel(uint32_t) {
    return "";
}

bool KeyboardManager::update() {
    mbAnyKeyDown = false;
    const KeySet previous = mDown;
    mDown = KeySet{};
    mPressed = KeySet{};
    mReleased = KeySet{};
    pollRaw(mDown);
    for (int word = 0; word < 4; ++word) {
        // With previous 0110 and down 0011 in binary, pressed is 0001 and released 0100.
        mPressed.mWords[word] = mDown.mWords[word] & ~previous.mWords[word];
        mReleased.mWords[word] = previous.mWords[word] & ~mDown.mWords[word];
    }
    mbAnyKeyDown = mDown.any();
    return mbAnyKeyDown;
}

void KeyboardManager::clearState() {
    // A key still in the raw set counts as newly pressed at the next update.
    mDown = KeySet{};
    mPressed = KeySet{};
    mReleased = KeySet{};
}

} // namespace Kiv::Input
