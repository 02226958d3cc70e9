/*
 * Implements a controller whose values are injected on one side and read as a snapshot on the
 * other, plus the mapping between elements and their property names. Setters check the sort of
 * element, clamp the value, and then store it under the controller's mutex. readExtendedGamepad
 * copies the whole set under the same mutex, so a reader never sees half of a stick update.
 */
#include "Platform/GameController/VirtualController.h"

#include "Platform/GameController/SystemVersion.h"

#include <cmath>
#include <cstring>

namespace Kiv::Platform {

namespace {

// Indexed by GCElement, so the order must match the enum exactly; a new element needs its name at
// the same position.
const char* const kElementNames[kElementCount] = {
    "buttonA",
    "buttonB",
    "buttonX",
    "buttonY",
    "leftShoulder",
    "rightShoulder",
    "leftThumbstickButton",
    "rightThumbstickButton",
    "buttonOptions",
    "buttonMenu",
    "buttonHome",
    "dpadUp",
    "dpadRight",
    "dpadDown",
    "dpadLeft",
    "leftThumbstick",
    "rightThumbstick",
    "leftTrigger",
    "rightTrigger",
};

float clampValue(float value, float low, float high)
{
    // Comparisons with not-a-number are false, so without this test it would pass through the
    // clamp unchanged.
    if (std::isnan(value))
        return 0.0f;
    return value < low ? low : (value > high ? high : value);
}

} // namespace

bool elementFromName(const char* name, GCElement& out)
{
    if (!name)
        return false;
    for (uint32_t element = 0; element < kElementCount; ++element) {
        if (std::strcmp(name, kElementNames[element]) == 0) {
            out = static_cast<GCElement>(element);
            return true;
        }
    }
    // Here out keeps the caller's value.
    return false;
}

const char* elementName(uint32_t element) { return element < kElementCount ? kElementNames[element] : ""; }

// Null texts become empty, since a std::string may not be built from a null pointer.
VirtualController::VirtualController(const char* productCategory, const char* vendorName, bool extendedProfile)
    : mProductCategory(productCategory ? productCategory : "")
    , mVendorName(vendorName ? vendorName : "")
    , mbExtendedProfile(extendedProfile)
{
}

bool VirtualController::readExtendedGamepad(GCExtendedGamepadValues& out) const
{
    // Read without the lock because the flag is const after construction.
    if (!mbExtendedProfile)
        return false;
    std::lock_guard<std::mutex> lock(mMutex);
    out = mValues;
    return true;
}

std::string VirtualController::symbolName(GCElement element) const
{
    if (element >= kElementCount || !isSystemVersionAtLeast(14))
        return std::string();
    std::lock_guard<std::mutex> lock(mMutex);
    return mSymbolNames[element];
}

bool VirtualController::setPressed(GCElement element, bool pressed)
{
    // Keeps the shift below within the 32-bit mask: the highest pressable element is
    // kElementDpadLeft, 14, which uses bit 0x4000.
    if (element >= kPressableElementCount)
        return false;
    std::lock_guard<std::mutex> lock(mMutex);
    if (pressed)
        mValues.mPressed |= 1u << element;
    else
        mValues.mPressed &= ~(1u << element);
    return true;
}

bool VirtualController::setThumbstick(GCElement stick, float x, float y)
{
    if (stick != kElementLeftThumbstick && stick != kElementRightThumbstick)
        return false;
    x = clampValue(x, -1.0f, 1.0f);
    y = clampValue(y, -1.0f, 1.0f);
    // Taken once for both axes, so x and y change together.
    std::lock_guard<std::mutex> lock(mMutex);
    if (stick == kElementLeftThumbstick) {
        mValues.mLeftThumbstickX = x;
        mValues.mLeftThumbstickY = y;
    } else {
        mValues.mRightThumbstickX = x;
        mValues.mRightThumbstickY = y;
    }
    return true;
}

bool VirtualController::setTrigger(GCElement trigger, float value)
{
    if (trigger != kElementLeftTrigger && trigger != kElementRightTrigger)
        return false;
    value = clampValue(value, 0.0f, 1.0f);
    std::lock_guard<std::mutex> lock(mMutex);
    if (trigger == kElementLeftTrigger)
        mValues.mLeftTrigger = value;
    else
        mValues.mRightTrigger = value;
    return true;
}

void VirtualController::setSymbolName(GCElement element, const char* name)
{
    if (element >= kElementCount)
        return;
    std::lock_guard<std::mutex> lock(mMutex);
    // A null name clears the element's symbol name.
    mSymbolNames[element] = name ? name : "";
}

} // namespace Kiv::Platform
