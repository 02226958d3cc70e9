#pragma once
// What a firing binding hands to its callbacks.
#include <cstdint>

namespace Kiv::Input {

struct InputEvent {
    int32_t mKind = 0;        // the binding type
    uint32_t mTrigger = 0;
    uint64_t mUserValue = 0;  // from a forwarded event, else 0
    uint32_t mEventSource = 0; // 0 when polled
    float mPointerX = 0.0f;   // from a forwarded event, else 0
    float mPointerY = 0.0f;
    uint32_t mCode = 0;
    uint8_t mPadSlot = 0;
    uint8_t mModifiers = 0;
    float mValueX = 0.0f;     // a stick's direction x or an axis value
    float mValueY = 0.0f;     // a stick's direction y
    float mMagnitude = 0.0f;  // a stick's scaled magnitude
};

} // namespace Kiv::Input
