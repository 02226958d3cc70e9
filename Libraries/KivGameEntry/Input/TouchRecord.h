#pragma once
// One finger as the queries see it.
#include <cstdint>

namespace Kiv::Input {

struct TouchRecord {
    // Bit 0 down, bit 1 the tap count at the touch's start was even, bit 2
    // ended, bits 3..31 the age in polls (1 in the first poll that sees it).
    uint32_t mState = 0;
    float mX = 0.0f; // drawable pixels
    float mY = 0.0f;
    float mDx = 0.0f; // the last movement
    float mDy = 0.0f;
    const void* mpTouch = nullptr; // platform touch object; identity only

    static constexpr uint32_t kDown = 1u;
    static constexpr uint32_t kEvenTapCount = 2u;
    static constexpr uint32_t kEnded = 4u;
    static constexpr uint32_t kAgeShift = 3;
    static constexpr uint32_t kAgeOne = 1u << kAgeShift;
    static constexpr uint32_t kAgeBits = 0xFFFFFFF8u;

    bool holdsTouch() const { return mpTouch != nullptr; }
    bool isDown() const { return (mState & kDown) != 0; }
    bool isEnded() const { return (mState & kEnded) != 0; }
    bool isEvenTap() const { return (mState & kEvenTapCount) != 0; }
    uint32_t getAge() const { return mState >> kAgeShift; }
};

} // namespace Kiv::Input
