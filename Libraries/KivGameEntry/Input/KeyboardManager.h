#pragma once
// The device-independent hardware keyboard: down, pressed and released key
// sets derived once per frame from the raw set the platform side writes.
#include <cstdint>

namespace Kiv::Input {

// The highest key code; codes above it are never down.
constexpr uint32_t kMaxKeyCode = 105;

// 128 key bits: key k is bit k % 32 of word k / 32.
struct KeySet {
    uint32_t mWords[4] = {};

    bool test(uint32_t key) const { return key < 128 && (mWords[key / 32] >> (key % 32)) & 1u; }
    void set(uint32_t key) {
        if (key < 128) {
            mWords[key / 32] |= 1u << (key % 32);
        }
    }
    void reset(uint32_t key) {
        if (key < 128) {
            mWords[key / 32] &= ~(1u << (key % 32));
        }
    }
    bool any() const { return (mWords[0] | mWords[1] | mWords[2] | mWords[3]) != 0; }
};

class KeyboardManager {
public:
    KeyboardManager() = default;
    virtual ~KeyboardManager() = default;
    KeyboardManager(const KeyboardManager&) = delete;
    KeyboardManager& operator=(const KeyboardManager&) = delete;

    // True while a hardware keyboard is attached.
    virtual bool isAvailable() { return false; }
    virtual bool renderDeviceIcon(uint32_t icon, bool fill, uint8_t** outPixels, uint32_t* outWidth,
                                  uint32_t* outHeight);
    virtual bool renderKeyGlyph(uint32_t key, bool fill, uint8_t** outPixels, uint32_t* outWidth,
                                uint32_t* outHeight);
    // Short label of a key; empty until a subclass knows the key table.
    virtual const char* getKeyLabel(uint32_t key);
    // Copies the raw set (under the platform side's lock) into out.
    virtual void pollRaw(KeySet& out) = 0;
    // Keeps the operation order of the device; does nothing.
    virtual void idle() {}

    // The frame step: new down set, pressed and released edges. Answers
    // whether any key is down.
    bool update();
    // Clears down, pressed and released (the raw set stays).
    void clearState();

    const KeySet& getDown() const { return mDown; }
    const KeySet& getPressed() const { return mPressed; }
    const KeySet& getReleased() const { return mReleased; }
    bool isAnyKeyDown() const { return mbAnyKeyDown; }

private:
    KeySet mDown;
    KeySet mPressed;
    KeySet mReleased;
    bool mbAnyKeyDown = false;
};

} // namespace Kiv::Input
