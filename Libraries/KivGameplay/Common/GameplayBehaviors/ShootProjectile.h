#pragma once
// The blocks that fire projectiles: each works out who shoots, at what and
// with which values, and executes one replicated ActionFireProjectile per
// projectile (at an actor, to a location or in a direction).
//
// Aim modes of ShootProjectileParams ("BB_" handles 1 to 4, "AB_" 1 to 7,
// other modes fire nothing):
//   1 the aim point value             to a location
//   2 along the caster's facing       in a direction (to a location with a
//                                     distance)
//   3 each selected actor             at an actor
//   4 each selected actor's position  to a location
//   5 the ability's target            at its actor, else to its position
//   6 the caster's aim                to a location (caster position plus its
//                                     CAimHandler's aim; the ability's target
//                                     position without a handler)
//   7 toward the ability's target     in a direction
//
// The ability and buff blocks fire only where the context may change the
// world; the shot block also needs its shot's owner. Gone actors are
// skipped; unset radius, height and angles count as 0.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CShot;

struct ShootProjectileParams {
    // Fills the 16 bytes of extra data that travel with the projectile.
    using ExtraDataFn = void (*)(BlockContextRef context, uint8_t* data);

    static constexpr uint8_t kAimAtPoint = 1;
    static constexpr uint8_t kAimAlongFacing = 2;
    static constexpr uint8_t kAimAtSelectedActors = 3;
    static constexpr uint8_t kAimAtSelectedPositions = 4;
    static constexpr uint8_t kAimAtAbilityTarget = 5;
    static constexpr uint8_t kAimAtCasterAim = 6;
    static constexpr uint8_t kAimTowardAbilityTarget = 7;
    // The target actor shoots at the caster.
    static constexpr uint8_t kFlagSwap = 1;

    // Every value unset but the design definition (constant 0); aim mode 0.
    ShootProjectileParams();
    ShootProjectileParams(const TypedValue32& shot, const TypedValue32& launchLocator);
    ShootProjectileParams(uint32_t shot, uint32_t launchLocator);

    ShootProjectileParams& aimAtPoint(const TypedVector& point);
    ShootProjectileParams& aimAtPoint(const Kiv::Math::Vector3& point);
    ShootProjectileParams& aimAlongFacing();
    ShootProjectileParams& aimAtSelectedActors();
    ShootProjectileParams& aimAtSelectedPositions();
    ShootProjectileParams& aimAtAbilityTarget();
    ShootProjectileParams& aimTowardAbilityTarget();
    ShootProjectileParams& setAngleOffsets(const TypedValue32& first, const TypedValue32& second);
    ShootProjectileParams& setAngleOffsets(float first, float second);
    ShootProjectileParams& setRadius(const TypedValue32& value);
    ShootProjectileParams& setRadius(float value);
    ShootProjectileParams& setHeight(const TypedValue32& value);
    ShootProjectileParams& setHeight(float value);

    TypedVector mAimPoint;
    TypedValue32 mAngleA;           // f32, degrees
    TypedValue32 mAngleB;           // f32, degrees, added to A
    TypedValue32 mDistance;         // f32, aim modes 2 and 7
    TypedValue32 mRadius;           // f32
    TypedValue32 mHeight;           // f32
    ExtraDataFn mpfnExtraData = nullptr;
    TypedValue32 mShot;             // shot definition name hash
    TypedValue32 mLaunchLocator;    // locator name hash on the shooter (0: its position)
    TypedValue32 mDesignDefinition; // design-data id, constant 0
    uint8_t mAimMode = 0;
    uint8_t mFlags = 0;
};

// Fires one projectile from the caster (or, swapped, from the target) by the
// record's aim mode: at the target actor when there is one, else to the aim
// point (turned by minus the angle about the shooter when |angle| >= 0.1),
// else in the direction (turned by plus the angle when |angle| >= 0.01; to a
// location when the distance is set). Nothing without any of the three.
void fireProjectile(const ShootProjectileParams& params, BlockContextRef context, uint64_t owner, CActor* caster,
                    uint32_t sourceAbility, uint8_t flagByte, CActor* target, const Kiv::Math::Vector3* aimPoint,
                    const Kiv::Math::Vector3* direction, uint64_t spawnId);

class AB_ShootProjectile : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x39c73ba1;
    ~AB_ShootProjectile() override;
    void update(TimelineContext& context) override;
    ShootProjectileParams mParams;
};

class BB_ShootProjectile : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0x7d6bc652;
    ~BB_ShootProjectile() override;
    int32_t execute(EvalContext& context) override;
    ShootProjectileParams mParams;
};

// Filled field by field by content.
struct ShotShootProjectileParams {
    static constexpr uint32_t kToPoint = 0;
    static constexpr uint32_t kAtActor = 1;
    static constexpr uint32_t kNoTargeting = 2;

    using TargetActorFn = void (*)(CShot* shot, uint64_t* targetId, uint8_t* extraData);
    using TargetPointFn = void (*)(CShot* shot, float* point, uint8_t* extraData);
    using ExtraDataFn = void (*)(uint8_t* extraData);

    uint32_t mShot = 0;
    TargetActorFn mpfnTargetActor = nullptr;
    TargetPointFn mpfnTargetPoint = nullptr;
    uint32_t mTargeting = kNoTargeting;
    uint64_t mShooter = 0;     // 0: the shot's owner
    uint64_t mTargetActor = 0; // 0 fires nothing
    Kiv::Math::Vector3 mTargetPoint = Kiv::Math::Vector3::kZero;
    ExtraDataFn mpfnExtraData = nullptr;
    uint32_t mLaunchLocator = 0;
    uint32_t mDesignDefinition = 0;
    uint8_t mExtraData[16] = {};
    float mAngle = 0.0f; // degrees, at an actor only
    float mRadius = 0.0f;
    float mHeight = 0.0f;
    uint8_t mbShooterFromSelection = 0;
};

class SB_ShootProjectile : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0xb6cc2bff;
    uint32_t execute(ShotContext& context) override;
    ShotShootProjectileParams mParams;
};

} // namespace Kiv::Gameplay
