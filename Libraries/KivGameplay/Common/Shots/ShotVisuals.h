#pragma once
// The presentation record a shot definition fills for the client: the
// projectile effect, further effects, a flag word, two colours (red,
// green, blue, alpha) and two effect values (-1: unset). The client tints
// the projectile effect with the first colour; the second colour and the
// effect values are kept by its shot presentation.
#include <cstdint>

namespace Kiv::Gameplay {

struct ShotColour {
    // A packed 0xAABBGGRR colour (red in the lowest byte).
    static constexpr ShotColour fromPacked(uint32_t packed)
    {
        return {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24)};
    }

    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
};

struct ShotVisuals {
    static constexpr uint32_t kExtraEffectCount = 4;

    const char* mpProjectileEffect = nullptr;
    const char* mpExtraEffects[kExtraEffectCount] = {};
    uint16_t mFlags = 0;
    ShotColour mTint;
    ShotColour mSecondColour;
    float mEffectValues[2] = {-1.0f, -1.0f};
};

} // namespace Kiv::Gameplay
