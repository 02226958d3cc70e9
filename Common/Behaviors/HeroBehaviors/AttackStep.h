#pragma once
// The attack step every hero's chain steps and dash attack are built from:
// the operation that creates timeline elements from (registry key, record)
// pairs and appends them in order, its on-hit form, the records of the
// standard slots, and the value and filter callbacks the hero files pass.
// Only while an ability definition builds (the scratch arena open), except
// the callbacks, which run with the ability.
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <initializer_list>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CAbility;
class CActor;
class TimelineContext;
struct AbilityIfParams;
struct LevelShakeCameraParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::AttackStep {

// One element of a step: its registry key and the record it is made from
// (null: the element's defaults).
struct ElementRecord {
    uint32_t mKey;
    const void* mpRecord;
};

// The registry keys of the element kinds a step uses.
constexpr uint32_t kLockAbilities = 0x360f10c6;
constexpr uint32_t kLockMovement = 0x8149e69d;
constexpr uint32_t kApplyBuff = 0x5c7895a0;
constexpr uint32_t kSetFacingDirection = 0x23bfc3b8;
constexpr uint32_t kPlayAnimation = 0xd06b7545;
constexpr uint32_t kSound3D = 0xb2e1bd41;
constexpr uint32_t kPlayPfx = 0xd25eb241;
constexpr uint32_t kDash = 0x55fd6c23;
constexpr uint32_t kTime = 0xc1cacf9e;
constexpr uint32_t kSelectActorsFromFilter = 0xc161092f;
constexpr uint32_t kIf = 0xefc15c7c;
constexpr uint32_t kClearSelection = 0x9c554fae;
constexpr uint32_t kAttachPfx = 0xcbffeeb0;
constexpr uint32_t kDealDamage = 0xa34d9dfc;
constexpr uint32_t kShakeCamera = 0x7132c0fc;
constexpr uint32_t kFreezeAnimation = 0x93018c0f;
constexpr uint32_t kPausePfx = 0x85a02bab;
constexpr uint32_t kCallback = 0x43f5a878;
constexpr uint32_t kCustomBuffEvent = 0x909dd4df;
constexpr uint32_t kShootProjectile = 0x39c73ba1;
constexpr uint32_t kResetDeathSink = 0xababed37; // "AB_ResetDeathSink"
constexpr uint32_t kDestroyActor = 0xa77ac54c;    // "AB_DestroyActor"

// Creates each element from its key and record and appends it to the list
// in argument order; a key without a registered element is left out.
// Answers the number of elements appended.
uint32_t appendTimelineElements(Kiv::Gameplay::Timeline& list, std::initializer_list<ElementRecord> elements);
template <class... Records>
uint32_t appendTimelineElements(Kiv::Gameplay::Timeline& list, const Records&... elements)
{
    return appendTimelineElements(list, std::initializer_list<ElementRecord>{elements...});
}
// The same on the then-list of a step's on-hit condition.
uint32_t appendOnHitElements(Kiv::Gameplay::AbilityIfParams& onHit, std::initializer_list<ElementRecord> elements);
template <class... Records>
uint32_t appendOnHitElements(Kiv::Gameplay::AbilityIfParams& onHit, const Records&... elements)
{
    return appendOnHitElements(onHit, std::initializer_list<ElementRecord>{elements...});
}

// The hero attributes the callbacks read.
constexpr uint32_t kAttackPrimary = 24;
constexpr uint32_t kAttackChainEnd = 25;
constexpr uint32_t kAttackSpecial = 26;
constexpr uint32_t kAreaPrimary = 28;
constexpr uint32_t kAreaSpecial = 29;

// The running ability's owner's attribute (0 without an owner).
float ownerAttribute(Kiv::Gameplay::TimelineContext& context, uint32_t attribute);
// The damage callback: the owner's attribute as a float value word.
template <uint32_t Attribute>
Kiv::Gameplay::ValueWord attributeDamage(Kiv::Gameplay::TimelineContext& context);
// The effect size: ATTR_AREA_PRIMARY times the factor, divided by the
// owner's scale. A scale not above 0 or not finite leaves it undivided.
float effectSize(float area, float factor, float ownerScale);

// Ground-plane direction from the owner to the ability's target point,
// normalised; the default forward (1, 0, 0) when the squared ground
// distance is below 0.0001 or the distance below 1.1920929e-7.
Kiv::Math::Vector3 aimDirection(const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& to);

// The lunge's direction callback: aimDirection from the owner to the
// ability's target point, as a ground direction (x, z).
void aimDirectionToTargetPoint(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::CActor* actor,
                               Kiv::Math::Vector2& out);
// The knockback's values callback: the owner's facing in the ground plane,
// x as the bits of the second integer, z as the first float; the rest kept.
void ownerFacingDirection(const Kiv::Gameplay::BlockContextRef& context, Kiv::Gameplay::CActor* target,
                          float (&floats)[3], int32_t (&integers)[2], uint32_t (&words)[2]);

// The hit areas: other teams only (not the hero, not its team), an actor
// counting when 0.65 of its body reaches in. A cone of the half angle and
// radius around the hero's facing; a circle of the radius centred offset
// ahead of the hero. No owner: the query matches nothing.
void configureCone(Kiv::Gameplay::ActorQuery& query, Kiv::Gameplay::CActor* hero, float halfAngleDegrees, float radius);
void configureCircleAhead(Kiv::Gameplay::ActorQuery& query, Kiv::Gameplay::CActor* hero, float offset, float radius);
// The running ability's owner behind a filter's context (null when none).
Kiv::Gameplay::CActor* filterOwner(const Kiv::Gameplay::BlockContextRef& context);

// Fills a shake record from a tier (0 to 3); a clear enable flag, or a tier
// above 3, gives tier 4: no shake.
void fillShake(Kiv::Gameplay::LevelShakeCameraParams& record, uint32_t tier, bool enabled);

// A hero file's step builder `Build(ability, Step)` as the definition builder
// of one chain step.
template <auto Build, auto Step>
void stepBuilder(Kiv::Gameplay::CAbility* ability)
{
    if (ability)
        Build(ability, Step);
}

} // namespace Kiv::Solvane::AttackStep
