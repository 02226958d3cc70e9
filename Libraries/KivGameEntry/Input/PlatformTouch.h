#pragma once
// How the game view hands touches to the input system: one record per touch
// of the platform's touch set, in the set's enumeration order, and the
// process-wide entry point that the pointer device installs.
#include <cstdint>

namespace Kiv::Input {

enum class TouchPhase : uint32_t {
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Cancelled = 4,
};

struct PlatformTouch {
    const void* mpTouch = nullptr; // the platform touch object; identity only
    TouchPhase mPhase = TouchPhase::Began;
    float mX = 0.0f; // location in window coordinates (points)
    float mY = 0.0f;
    uint32_t mTapCount = 1;
};

// Receives a touch set and the factor from points to drawable pixels.
using TouchCallback = void (*)(const PlatformTouch* touches, uint32_t count, float scale);

// Null while no pointer device is installed; touches are then dropped.
TouchCallback getTouchCallback();
void setTouchCallback(TouchCallback callback);

} // namespace Kiv::Input
