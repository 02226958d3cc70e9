#pragma once
// One running particle effect as the gameplay blocks see it: its lifetime,
// playback speed, how it ends, and its flag word, whose bits 22 to 28 hold a
// 7-bit sort value (the option value content passes). An instance is spawned
// per effect start with its ".pfx" path and the named inputs the particle
// component feeds: "Ally_Enemy", "Color" (its fourth byte the alpha, the
// "Alpha" value times 255), "Radius", "SizeXY" and "Duration" (the lifetime;
// -1 unlimited). No effect file is read here; emitters and drawing belong to
// the particle renderer. Frame thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Particles {

enum class EffectState : uint8_t {
    Playing,
    Stopping, // emitters no longer emit; live particles fade out
    Dead,
};

struct EffectInputs {
    float mAllyEnemy = 0.0f;     // 1 for an effect on an enemy of the local player
    uint32_t mColor = 0xffffffffu; // r | g << 8 | b << 16 | a << 24
    float mRadius = 0.0f;
    float mSizeXY[2] = {0.0f, 0.0f};

    // The alpha byte over 255.
    float alpha() const { return float(mColor >> 24) / 255.0f; }
    // Sets the alpha byte from a value in 0..1 (held there; NaN gives 0).
    void setAlpha(float value);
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

    float mDuration = 0.0f; // seconds; see advance ("Duration", -1 unlimited)
    float mSpeed = 1.0f;    // playback speed
    bool mbKillAtEnd = false;
    uint32_t mFlags = 0;
    std::string mPath;
    EffectInputs mInputs;

private:
    EffectState mState = EffectState::Playing;
    float mElapsed = 0.0f;
};

// A new playing instance of the effect, kept among the live effects until
// released (an empty or null path is kept as an empty path).
EffectInstance* spawnEffect(const char* path);
// Ends and forgets the instance; null or an unknown instance is ignored.
void releaseEffect(EffectInstance* effect);
// The live instances, oldest first.
const std::vector<EffectInstance*>& liveEffects();
// Releases every live instance.
void releaseAllEffects();

} // namespace Kiv::Particles
