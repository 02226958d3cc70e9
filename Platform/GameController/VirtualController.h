#pragma once
// Our stand-in for a game controller and its extended gamepad profile. The
// host (its --events lines) and tests drive the values; the input system
// reads them once per frame. Every operation may be called from any thread.
#include <cstdint>
#include <mutex>
#include <string>

namespace Kiv::Platform {

// The elements of the extended gamepad profile. The first
// kPressableElementCount are pressed or not; the sticks and triggers carry
// values instead.
enum GCElement : uint32_t {
    kElementButtonA = 0,
    kElementButtonB,
    kElementButtonX,
    kElementButtonY,
    kElementLeftShoulder,
    kElementRightShoulder,
    kElementLeftThumbstickButton,
    kElementRightThumbstickButton,
    kElementButtonOptions,
    kElementButtonMenu,
    kElementButtonHome,
    kElementDpadUp,
    kElementDpadRight,
    kElementDpadDown,
    kElementDpadLeft,
    kElementLeftThumbstick,
    kElementRightThumbstick,
    kElementLeftTrigger,
    kElementRightTrigger,
    kElementCount,
};

constexpr uint32_t kPressableElementCount = kElementLeftThumbstick;

// The element of a profile property name ("buttonA", "dpadUp",
// "leftThumbstick", "rightTrigger", ...); false for any other text.
bool elementFromName(const char* name, GCElement& out);
// The property name of an element, or "" outside the range.
const char* elementName(uint32_t element);

// One reading of the extended gamepad profile.
struct GCExtendedGamepadValues {
    uint32_t mPressed = 0; // bit e: pressable element e is pressed
    float mLeftThumbstickX = 0.0f; // -1..1
    float mLeftThumbstickY = 0.0f; // -1..1, up is positive
    float mRightThumbstickX = 0.0f;
    float mRightThumbstickY = 0.0f;
    float mLeftTrigger = 0.0f; // 0..1
    float mRightTrigger = 0.0f;

    bool isPressed(GCElement element) const
    {
        return element < kPressableElementCount && ((mPressed >> element) & 1u) != 0;
    }
};

class VirtualController {
public:
    // Without the extended profile the controller reads nothing.
    VirtualController(const char* productCategory, const char* vendorName, bool extendedProfile);
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    const std::string& productCategory() const { return mProductCategory; }
    const std::string& vendorName() const { return mVendorName; }
    bool hasExtendedGamepad() const { return mbExtendedProfile; }

    // The current values; false (out untouched) without the extended profile.
    bool readExtendedGamepad(GCExtendedGamepadValues& out) const;
    // The symbol name the system gives an element; empty when it gives none,
    // always empty before system version 14.
    std::string symbolName(GCElement element) const;

    // Injection. Pressed flags apply to the pressable elements only; stick
    // values are clamped to -1..1 and trigger values to 0..1 (not-a-number
    // reads as 0). False for an element of the wrong sort.
    bool setPressed(GCElement element, bool pressed);
    bool setThumbstick(GCElement stick, float x, float y);
    bool setTrigger(GCElement trigger, float value);
    void setSymbolName(GCElement element, const char* name);

private:
    const std::string mProductCategory;
    const std::string mVendorName;
    const bool mbExtendedProfile;
    mutable std::mutex mMutex;
    GCExtendedGamepadValues mValues;
    std::string mSymbolNames[kElementCount];
};

} // namespace Kiv::Platform
