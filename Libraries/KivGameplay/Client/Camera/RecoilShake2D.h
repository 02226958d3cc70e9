#pragma once
// A screen-space kick along one direction: it overshoots back past the rest
// position over the first fifth of its duration, then eases back to rest.
// The game camera adds its offset to the random shake's.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct RecoilShake2D {
    // Nothing when the duration is not positive.
    void start(float amplitude, float duration, float directionX, float directionY);
    // Advances by delta (game time) and answers the offset: direction times
    // amplitude x (1 + f^2 (2.70158 f + 1.70158)), f = 5e - 1, below e = 0.2,
    // else amplitude x (1 + (1.25e - 2.25)(1.25e - 0.25)), with e the
    // elapsed fraction. At the end of the duration the offset is (0, 0) and
    // the recoil is over.
    Kiv::Math::Vector2 evaluate(float delta);
    // The kick at the fraction e (0 to 1) of the duration for an amplitude
    // of 1: 0 at the start, its peak 1 at 0.2, 0 again at 1.
    static float kick(float e);

    Kiv::Math::Vector2 mOffset{0.0f, 0.0f};
    uint8_t mbActive = 0;
    float mAmplitude = 0.0f;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
    Kiv::Math::Vector2 mDirection{0.0f, 0.0f};
};

} // namespace Kiv::Gameplay
