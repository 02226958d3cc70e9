#pragma once
// The presentation record a shot definition fills for the client's shot
// presentation (CShotRep): the projectile effect and seven further effects
// (two trails that fly with it, two hit effects, the expiry effect, a
// ground shadow and a beam), one release-mode byte per effect, the beam's
// target locator, up to five hit sounds, one parameter for the projectile
// effect, three colours (red, green, blue, alpha) and the sizes. Paths are
// kept by pointer: static strings only. Unset paths are null.
#include <cstdint>

namespace Kiv::Gameplay {

struct ShotColour {
    // A packed 0xAABBGGRR colour (red in the lowest byte).
    static constexpr ShotColour fromPacked(uint32_t packed)
    {
        return {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24)};
    }
    constexpr uint32_t packed() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }

    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
};

struct ShotVisuals {
    // The further effects, in the order after the projectile effect.
    static constexpr uint32_t kTrail = 0;        // flies with the shot
    static constexpr uint32_t kSecondTrail = 1;  // flies with the shot
    static constexpr uint32_t kImpact = 2;       // where the shot hits
    static constexpr uint32_t kElementImpact = 3; // where the shot hits
    static constexpr uint32_t kExpiry = 4;       // where the shot ends without a hit
    static constexpr uint32_t kShadow = 5;       // on the ground under the shot
    static constexpr uint32_t kBeam = 6;         // from the shot to a locator
    static constexpr uint32_t kExtraEffectCount = 7;
    static constexpr uint32_t kEffectCount = kExtraEffectCount + 1;
    static constexpr uint32_t kHitSoundCount = 5;

    // The path of effect i in release-mode order: the projectile effect,
    // then the further effects.
    const char* effectPath(uint32_t i) const { return i == 0 ? mpProjectileEffect : mpExtraEffects[i - 1]; }
    // The first two release-mode bytes (projectile and trail), as builders
    // state them.
    void setFlagBytes(uint8_t first, uint8_t second)
    {
        mReleaseModes[0] = first;
        mReleaseModes[1] = second;
    }

    const char* mpProjectileEffect = nullptr;
    const char* mpExtraEffects[kExtraEffectCount] = {};
    // 1: the effect ends at once when released; 0: its particles finish.
    uint8_t mReleaseModes[kEffectCount] = {};
    const char* mpBeamLocator = nullptr;
    const char* mpHitSounds[kHitSoundCount] = {};
    // A parameter of the projectile effect: name (null: none), component
    // count and values.
    const char* mpEffectParameter = nullptr;
    uint32_t mEffectParameterCount = 0;
    float mEffectParameterValues[4] = {};
    ShotColour mTint;         // the flying effects and the beam
    ShotColour mSecondColour; // the impact effect
    ShotColour mThirdColour;  // the element impact effect
    float mHitSoundVolume = 1.0f;
    float mSize[2] = {0.0f, 0.0f};
    float mEffectScale = 1.0f;
    // The flying effects' radius; negative: the radius factor times the
    // shot's scale.
    float mRadiusOverride = -1.0f;
    float mRadiusFactor = 1.0f;
    // The hit effects' radii; negative: as the flying effects.
    float mImpactRadius = -1.0f;
    float mElementImpactRadius = -1.0f;
    // 1: the beam ends on the actor a homing shot follows; 0: on the shot's
    // target.
    uint8_t mBeamTargetFollowed = 0;
};

} // namespace Kiv::Gameplay
