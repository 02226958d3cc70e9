/*
 * Moves a 2D offset out along a fixed direction and back, following a curve over the elapsed
 * fraction of the duration. start stores the direction as given, so its length scales the kick
 * together with the amplitude; evaluate advances the clock and applies kick, until the end clears
 * the offset and the active flag.
 */
#include "KivGameplay/Client/Camera/RecoilShake2D.h"

#include <algorithm>

namespace Kiv::Gameplay {

void RecoilShake2D::start(float amplitude, float duration, float directionX, float directionY)
{
    if (!(duration > 0.0f))
        return;
    mAmplitude = amplitude;
    mDuration = duration;
    mDirection = {directionX, directionY};
    mElapsed = 0.0f;
    mbActive = 1;
}

float RecoilShake2D::kick(float e)
{
    // Both branches give 1 at e = 0.2, so the curve has no jump there. This one falls to 0 with a
    // flat end: e = 0.6 gives 1 + (-1.5)(0.5) = 0.25.
    if (e >= 0.2f)
        return 1.0f + (1.25f * e - 2.25f) * (1.25f * e - 0.25f);
    // f runs from -1 to 0 here. At e = 0.1 it is -0.5 and the result is about 1.09, already beyond
    // the 1 reached at e = 0.2.
    const float f = 5.0f * e - 1.0f;
    return 1.0f + f * f * (2.70158f * f + 1.70158f);
}

Kiv::Math::Vector2 RecoilShake2D::evaluate(float delta)
{
    if (!mbActive)
        return {0.0f, 0.0f};
    mElapsed = std::min(mElapsed + delta, mDuration);
    if (mElapsed >= mDuration) {
        mOffset = {0.0f, 0.0f};
        mbActive = 0;
        return mOffset;
    }
    const float k = mAmplitude * kick(mElapsed / mDuration);
    mOffset = {mDirection.x * k, mDirection.y * k};
    return mOffset;
}

} // namespace Kiv::Gameplay
