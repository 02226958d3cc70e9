#pragma once
// The spear fighter of ThornKeep: 27 abilities and 9 shots, linked at
// start-up in the unit's table order (the last of each kind heads its
// list). The melee half (jabs, jump attacks, manoeuvre, back dash, swipes,
// lunges and the lunge's self projectile) builds in SpearMelee.cpp, the
// bombs and the rain of fire in SpearMagic.cpp, the trail attacks (shadow
// fracture and flame wall) in SpearTrails.cpp, the searing volley in
// SpearMagic.cpp and the blink-to abilities in SpearBlink.cpp.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class CShot;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {
struct AreaEffectSpec;
}

namespace Kiv::Solvane::Spear {

// The element variants, in the order of their definitions.
enum Variant : uint32_t { kNinja, kFlame, kShadow, kVariantCount };

struct VariantLook {
    uint32_t mIndicatorStyle;
    uint64_t mSwipeFlags;
    uint32_t mColour;       // 0xAABBGGRR
    uint32_t mSecondColour; // the effects' "Color2"
    const char* mpJumpAttack;
};
const VariantLook& look(Variant variant);

constexpr const char* kBackDash = "Spear_BackDash";
constexpr const char* kSelfProjectile = "Spear_Lunge_Attack_SelfProjectile";
constexpr float kReactionRadius = 1.8f;

// The melee builders.
void buildSpearJabAttack(Kiv::Gameplay::CAbility* ability, Variant variant);
void buildSpearJumpAttack(Kiv::Gameplay::CAbility* ability, Variant variant);
void buildSpearManeuver(Kiv::Gameplay::CAbility* ability);
void buildSpearBackDash(Kiv::Gameplay::CAbility* ability);
void buildSpearSwipeAttack(Kiv::Gameplay::CAbility* ability, Variant variant);
void buildSpearLungeAttack(Kiv::Gameplay::CAbility* ability, bool shadowStyle, bool keepNavigation, Variant variant,
                           float reach);
void buildSpearSelfProjectile(Kiv::Gameplay::CShot* shot, void* presentation);

// The magic half (SpearMagic.cpp): the fire and shadow bombs, the rain of
// fire, and their shots.
enum class Bomb : uint32_t { kFire, kShadow };
void buildSpearBomb(Kiv::Gameplay::CAbility* ability, Bomb bomb);
void buildSpearRainOfFire(Kiv::Gameplay::CAbility* ability);
void buildSpearBombShot(Kiv::Gameplay::CShot* shot, void* presentation, Bomb bomb);
void buildSpearRainOfFireShot(Kiv::Gameplay::CShot* shot, void* presentation);
// The searing volley: three bolts from "Shot_Default" at the ability's
// target in one frame. Each bolt flies 8 s at 3.8, starts turned by a
// seeded draw U(-75, 75) degrees off the aim and turns back toward the
// target point at 60 degrees a second without ever arriving; every 0.1 s
// it burns each enemy whose body reaches within 0.5 of it for 0.5. It
// detonates on the level geometry or when its lifetime ends.
constexpr const char* kSearingShot = "Spear_Searing_Shots_Shot";
constexpr float kSearingLifetime = 8.0f;
constexpr float kSearingSpread = 75.0f;
constexpr float kSearingBurnPeriod = 0.1f;
constexpr float kSearingBurn = 0.5f;
void buildSpearSearingShots(Kiv::Gameplay::CAbility* ability);
void buildSpearSearingShot(Kiv::Gameplay::CShot* shot, void* presentation);

// The reaction after a melee attack: [clear, select the enemies in front
// (all around with fullCircle) within the radius, if any and the chance
// holds queue the ability (fallback 1, search radius 20), clear].
Kiv::Gameplay::TimelineElementList buildSpearReaction(uint32_t abilityHash, bool fullCircle, float radius,
                                                      float chance);

// The lunge's teleport: 5 beyond the ability's target along the caster's
// facing, the nearest reachable point toward the caster (the caster's own
// position off the mesh); facing the caster's horizontal facing.
Kiv::Math::Vector3 lungeTeleportPoint(Kiv::Gameplay::CActor* caster, const Kiv::Math::Vector3& target);
void lungeTeleportDestination(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* owner,
                              Kiv::Gameplay::CActor* actor, Kiv::Math::Vector2* out);
void lungeTeleportDirection(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* owner,
                            Kiv::Gameplay::CActor* actor, Kiv::Math::Vector2* out);

// The trail attacks (SpearTrails.cpp): the shadow fracture and the flame
// wall, and their four shots, which share one builder.
constexpr const char* kShadowFractureShot = "Spear_ShadowFracture_Shot";
constexpr const char* kShadowFractureChampion = "Spear_ShadowFracture_Shot_Champion";
constexpr const char* kFlameWallShot = "Spear_FlameWall_Shot";
constexpr const char* kFlameWallChampion = "Spear_FlameWall_Shot_Champion";
enum class TrailShot : uint32_t { kShadow, kShadowChampion, kFlame, kFlameChampion, kCount };
void buildSpearShadowFracture(Kiv::Gameplay::CAbility* ability);
void buildSpearFlameWall(Kiv::Gameplay::CAbility* ability);
void buildSpearTrailShot(Kiv::Gameplay::CShot* shot, void* presentation, TrailShot kind);
// The wall zone a trail shot drops, its radius drawn (one drawRandom) when
// the shot is made: times 1.3 under Projection, the stronger strength under
// Thorn, the shot's own team.
AreaEffectSpec trailWallRequest(TrailShot kind);

// The unit's records by kind, in link order.
struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::Spear
