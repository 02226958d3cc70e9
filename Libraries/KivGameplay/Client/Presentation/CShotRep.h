#pragma once
// The presentation of a shot. From the shot definition's presentation
// record (ShotVisuals) it spawns up to three effects that fly with the shot,
// a beam to a locator of another actor and a ground shadow, and moves them
// with the shot every frame (phase 6); when the shot hits or ends it spawns
// the hit or expiry effects there, plays a hit sound picked at random, and
// releases the others. Effects live under the world's effect root (the
// first CLevelRep), the hit sound under the sound root (the first
// CGameSession); without a root they have no parent.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Matrix4.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;
class CParticleFX;
class CShot;
struct ShotVisuals;

class CShotRep : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 1024;
    // (include-hit flag, end-now flag); the shot sends it without either.
    static constexpr uint32_t kMsgShotRelease = 0x559e07da;
    // (const CShot::DetonationRecord*, hit flag).
    static constexpr uint32_t kMsgShotHit = 0x2ffd05a3;
    // (const CShot::DetonationRecord*, ...): the record's transform.
    static constexpr uint32_t kMsgShotExpired = 0x2a700554;
    static constexpr uint32_t kMessages[] = {kMsgShotRelease, kMsgShotHit, kMsgShotExpired};

    // The effect handles, in release-mode order.
    enum Effect : uint32_t {
        kFlyingA = 0,
        kFlyingB,
        kFlyingC,
        kHit1,
        kHit2,
        kExpiry,
        kShadow,
        kBeam,
        kEffectCount
    };
    // Render layers of the particle component's render word, by effect.
    static constexpr uint32_t kLayerFlyingA = 0x2400000u >> 22; // 9
    static constexpr uint32_t kLayerFlyingB = 0x2000000u >> 22; // 8
    static constexpr uint32_t kLayerFlyingC = 0x1400000u >> 22; // 5
    static constexpr uint32_t kLayerHit = 0x1c00000u >> 22;     // 7
    static constexpr float kShadowHeight = 0.01f;
    // Hits closer than this (squared) to a live hit effect keep it.
    static constexpr float kKeepHitDistanceSquared = 9.0f;

    static uint32_t registerClass(ComponentRegistry& registry);
    // Phase 6.
    static void update(Component* component);
    static void onMessage(Component* component, uint32_t messageHash, ...);

    // Releases every effect, none ended at once unless its byte says so.
    ~CShotRep() override;

    // From the shot's record (null: nothing to show).
    void init(const ShotVisuals* record);
    void releaseEffects(bool includeHit, bool endNow);
    // Spawns into the handle when a path is given (else reuses the handle's
    // effect) and starts it at the transform, with the enemy flag; colour
    // null: none; a negative radius takes the override or the shot's scale.
    // The live effect, or null.
    CParticleFX* spawnEffect(Effect effect, const char* path, const Kiv::Math::Matrix4& transform,
                             const uint32_t* colour, float radius);
    void onHit(const Kiv::Math::Matrix4& transform, const Kiv::Math::Vector3& position, bool hit);
    void onExpired(const Kiv::Math::Matrix4& transform);

    // The live effect of the handle, or null (a stale handle is reset).
    CParticleFX* effect(Effect effect);
    // The shot this presents (the parent), or null.
    CShot* shot();

    float mSize[2] = {0.0f, 0.0f};
    WeakHandle mEffects[kEffectCount];
    uint8_t mReleaseModes[kEffectCount] = {};
    const char* mpHitPaths[2] = {nullptr, nullptr};
    const char* mpHitSound = nullptr;
    uint32_t mHitColours[2] = {0xffffffffu, 0xffffffffu};
    const char* mpExpiryPath = nullptr;
    float mHitSoundVolume = 0.0f;
    float mEffectScale = 1.0f;
    float mRadiusOverride = -1.0f;
    float mRadiusFactor = 1.0f;
    float mHitRadii[2] = {-1.0f, 0.0f};
    uint8_t mFlags = 0; // kFlagEnemy
    static constexpr uint8_t kFlagEnemy = 1;

private:
    void releaseEffect(Effect effect, bool endNow);
    // The flying effects' radius: the override, else factor x shot scale.
    float flyingRadius();
    float shotScale();
    void decorate(CParticleFX& fx, uint32_t layer);
};

} // namespace Kiv::Gameplay
