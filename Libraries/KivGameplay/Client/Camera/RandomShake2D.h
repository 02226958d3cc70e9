#pragma once
// A screen-space shake: 16 offsets of the asked amplitude, the first at a
// random angle and each next one turned on by a quarter turn plus a random
// half turn at most, played through at the asked frequency (offsets per
// second) and fading out linearly over the duration. Shared by the actor
// representation and the game camera.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct RandomShake2D {
    static constexpr uint32_t kOffsetCount = 16;

    // Nothing when the duration is not positive. Draws from
    // Kiv::Base::drawPresentationRandom: one angle, then one turn per offset.
    void start(float amplitude, float duration, float frequency);
    // Advances by the frame's raw delta and answers the offset; (0, 0) once
    // the duration is reached (the shake is then over) or while inactive.
    Kiv::Math::Vector2 evaluate();
    Kiv::Math::Vector2 evaluate(float delta);

    Kiv::Math::Vector2 mOffset{0.0f, 0.0f};
    uint8_t mbActive = 0;
    Kiv::Math::Vector2 mOffsets[kOffsetCount] = {};
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
    float mFrequency = 0.0f;
};

} // namespace Kiv::Gameplay
