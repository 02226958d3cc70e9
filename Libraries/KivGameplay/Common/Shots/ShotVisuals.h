#pragma once
// The presentation record a shot definition fills for the client: the
// projectile effect, further effects, a flag word and two colours (red,
// green, blue, alpha). The client tints the projectile effect with the
// first colour; the second is kept by its shot presentation.
#include <cstdint>

namespace Kiv::Gameplay {

struct ShotColour {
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
};

} // namespace Kiv::Gameplay
