/*
 * Shakes a 2D offset by walking around a ring of random points while the whole motion shrinks to
 * nothing. start fills the ring and resets the clock; each evaluate then advances the clock, mixes
 * the two ring points around it and scales the result by the time left. The state lives in the
 * struct, so evaluate should run once per frame for each shake.
 */
#include "KivGameplay/Client/Camera/RandomShake2D.h"

#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kiv::Gameplay {

namespace {

// A 31-bit draw to [0, 2 pi) and to [0, 1).
constexpr float kDrawToAngle = 2.9258362e-9f;
constexpr float kDrawToFraction = 1.0f / 2147483648.0f;

float draw() { return static_cast<float>(Kiv::Base::drawPresentationRandom() & 0x7fffffff); }

} // namespace

void RandomShake2D::start(float amplitude, float duration, float frequency)
{
    // Written as a negated test so that a NaN duration is refused too; a shake already running
    // goes on untouched.
    if (!(duration > 0.0f))
        return;
    float angle = draw() * kDrawToAngle;
    for (Kiv::Math::Vector2& offset : mOffsets) {
        offset = {std::cos(angle) * amplitude, std::sin(angle) * amplitude};
        // Turns by 45 to 225 degrees, so two neighbouring offsets lie at least 45 degrees apart
        // and each step moves visibly.
        angle += std::numbers::pi_v<float> * (0.25f + draw() * kDrawToFraction);
    }
    mElapsed = 0.0f;
    mDuration = duration;
    mFrequency = frequency;
    mbActive = 1;
}

Kiv::Math::Vector2 RandomShake2D::evaluate() { return evaluate(getRawFrameDelta()); }

Kiv::Math::Vector2 RandomShake2D::evaluate(float delta)
{
    if (!mbActive)
        return {0.0f, 0.0f};
    mElapsed = std::min(mElapsed + delta, mDuration);
    if (mElapsed >= mDuration) {
        mOffset = {0.0f, 0.0f};
        mbActive = 0;
        return mOffset;
    }
    const float d = mFrequency * mElapsed;
    const float whole = std::floor(d);
    const float fraction = d - whole;
    // The ring wraps from offset 15 to 0 when the shake outlasts it. The cast needs a non-negative
    // value, so frequency and delta must not be negative. At frequency 10 and 0.25 elapsed, d is
    // 2.5: halfway between offsets 2 and 3, times a fade of 0.75 for a duration of 1.
    const auto index = static_cast<uint32_t>(static_cast<uint64_t>(whole) % kOffsetCount);
    const Kiv::Math::Vector2& a = mOffsets[index];
    const Kiv::Math::Vector2& b = mOffsets[(index + 1) % kOffsetCount];
    const float fade = 1.0f - mElapsed / mDuration;
    mOffset = {(a.x + (b.x - a.x) * fraction) * fade, (a.y + (b.y - a.y) * fraction) * fade};
    return mOffset;
}

} // namespace Kiv::Gameplay
