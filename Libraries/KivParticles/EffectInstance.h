#pragma once
// One running particle effect as the gameplay blocks see it: its lifetime,
// playback speed, how it ends, and its flag word, whose bits 22 to 28 hold a
// 7-bit sort value. Emitters and drawing belong to the particle renderer.
#include <cstdint>

namespace Kiv::Particles {

enum class EffectState : uint8_t {
    Playing,
    Stopping, // emitters no longer emit; live particles fade out
    Dead,
};

class EffectInstance {
public:
    static constexpr uint32_t kSortShift = 22;
    static constexpr uint32_t kSortMask = 0x7fu << kSortShift;

    // The 7-bit sort value of the flag word (bits 22 to 28).
    uint32_t sortField() const { return (mFlags & kSortMask) >> kSortShift; }
    // Writes the low 7 bits of `value` there; the other bits stay.
    void setSortField(uint32_t value) { mFlags = (mFlags & ~kSortMask) | ((value & 0x7fu) << kSortShift); }

    // A playing effect starts stopping; others are left as they are.
    void stop();
    // Ends the effect at once.
    void kill();
    // Moves the effect's clock on by `seconds` of playback (scaled by the
    // playback speed). A positive duration ends it when the clock reaches
    // it: a kill with the kill-at-end flag, else a stop. A duration of 0 or
    // below never ends it by time.
    void advance(float seconds);

    EffectState state() const { return mState; }
    float elapsed() const { return mElapsed; }

    float mDuration = 0.0f; // seconds; see advance
    float mSpeed = 1.0f;    // playback speed
    bool mbKillAtEnd = false;
    uint32_t mFlags = 0;

private:
    EffectState mState = EffectState::Playing;
    float mElapsed = 0.0f;
};

} // namespace Kiv::Particles
