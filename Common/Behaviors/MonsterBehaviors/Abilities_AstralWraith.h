#pragma once
// The astral wraith, an elite caster whose element marker (Fire, Lightning,
// Water, Ooze) picks the look, damage type and lingering effect of each of
// its attacks: the light cast with its orb, the heavy cast with its orb and
// the element explosions, the four lingering effects, three teleports with
// their trail shot, the swipe, the spawn and the graceful despawn. The 26
// definitions are linked at start-up in table order.
#include "Common/Behaviors/GameBlockParams.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <initializer_list>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class CBuff;
class CShot;
class TimelineContext;
struct ShotContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::AstralWraith {

constexpr const char* kMarkerFire = "Buff_AstralWraith_Marker_Fire";
constexpr const char* kMarkerLightning = "Buff_AstralWraith_Marker_Lightning";
constexpr const char* kMarkerWater = "Buff_AstralWraith_Marker_Water";
constexpr const char* kMarkerOoze = "Buff_AstralWraith_Marker_Ooze";
constexpr const char* kJustTeleported = "Buff_Marker_AstralWraithJustTeleported";
constexpr const char* kExplosionBuff = "Buff_AstralWraith_HeavyCast_Explosion";

// The four elements, in the order every element test runs.
enum Element : uint32_t { kFire = 0, kLightning = 1, kWater = 2, kOoze = 3, kElementCount = 4 };

// The element marker, colour (0xAABBGGRR) and damage words of an element.
const char* markerOf(uint32_t element);
// Fire's for Fire and Water, Lightning's, Ooze's; opaque black for any
// other index.
uint32_t castColourOf(uint32_t element);
// The element's own colour (Water has its own), opaque black outside 0-3.
uint32_t elementColourOf(uint32_t element);
uint64_t lightOrbFlagsOf(uint32_t element);
uint64_t explosionFlagsOf(uint32_t element);

// The key of the ability slot the explosion buff queues on its bearer.
constexpr uint32_t kExplosionKey = 0x55205f27; // "HeavyCast_Explosion"
// The script-memory entry of the teleport destination (x, z).
constexpr uint32_t kTeleportLocation = 0x454fb195;
// The dead flag of an actor's world flags.
constexpr uint64_t kDeadFlag = 0x2000;
// The source tag of the despawn's intangibility.
extern const uint32_t kDespawnIntangibilityKey;
extern const uint32_t kDespawnActivatedEvent;

// The shot conditions. Each is made in the open scratch scope (null
// without one); they are released with the arena.
// True when the actor the shot event concerns carries the buff with the
// minimum stacks (negated by negate); false without an actor.
using EventActorBearsBuff = Kiv::Solvane::TouchedActorHasBuffCondition;
// True when the event actor's world flags share a bit with the mask; false
// without an actor.
class EventActorFlagsMatch : public Kiv::Gameplay::BlockCondition {
public:
    explicit EventActorFlagsMatch(uint64_t mask) : mMask(mask) {}
    static EventActorFlagsMatch* create(uint64_t mask);
    static bool test(Kiv::Gameplay::CActor* actor, uint64_t mask);
    using BlockCondition::evaluate;
    bool evaluate(Kiv::Gameplay::ShotContext& context) override;

    uint64_t mMask;
};
// Evaluates the slots in order up to the first empty one, every one of them,
// and answers whether any held; false when the first slot is empty.
class AnyConditionHolds : public Kiv::Gameplay::BlockCondition {
public:
    static constexpr uint32_t kSlots = 4;
    static AnyConditionHolds* create(std::initializer_list<Kiv::Gameplay::BlockCondition*> conditions);
    using BlockCondition::evaluate;
    bool evaluate(Kiv::Gameplay::ShotContext& context) override;

    Kiv::Gameplay::BlockCondition* mConditions[kSlots] = {};
};

// The light orb's damage: always 5.
Kiv::Gameplay::ValueWord lightShotDamage(Kiv::Gameplay::TimelineContext& context);
// The ability actor's position one unit up.
void mineEffectPosition(void* context, Kiv::Math::Vector3* point);

// The teleport destinations; each stores its (x, z) under the teleport
// location of the ability's script memory. The point forms take the
// ability's target point T, its actor's position A, the navigation step
// (the actor given, or none: the candidates are taken as they are) and
// write the destination.
Kiv::Math::Vector3 beyondTargetPoint(const Kiv::Math::Vector3& target, const Kiv::Math::Vector3& actor,
                                     Kiv::Gameplay::CActor* navigator);
Kiv::Math::Vector3 besideTargetPoint(const Kiv::Math::Vector3& target, const Kiv::Math::Vector3& actor,
                                     Kiv::Gameplay::CActor* navigator);
// Of the two candidates beside the target: either at random (one draw) when
// both stay beyond 8 of it, else the farther one, a tie to the second.
Kiv::Math::Vector3 chooseBeside(const Kiv::Math::Vector3& first, const Kiv::Math::Vector3& second,
                                const Kiv::Math::Vector3& target);
Kiv::Math::Vector3 teleportBeyondTarget(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 teleportOntoTarget(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 teleportBesideTarget(Kiv::Gameplay::TimelineContext& context);
// The stored destination, (0, 0) without the entry; the actor's ground
// facing, normalised, else (1, 0).
void storedTeleportLocation(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* owner,
                            Kiv::Gameplay::CActor* actor, Kiv::Math::Vector2* out);
void teleportFacing(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* owner,
                    Kiv::Gameplay::CActor* actor, Kiv::Math::Vector2* out);

// One element branch of a cast: the caster bears the marker, then the
// sequence runs.
struct CastBranch {
    const char* mpMarker;
    Kiv::Gameplay::TimelineElementList mSequence;
};
// Appends an AB_If per record, each testing the caster for the marker (any
// stacks) and holding one behaviour list of the sequence; the second lists
// are empty. The sequences are moved into the elements.
void appendThreeBranches(Kiv::Gameplay::Timeline& list, CastBranch& first, CastBranch& second, CastBranch& third);

// The builders.
void buildLightCastShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildLightCast(Kiv::Gameplay::CAbility* ability);
void buildExplosion(Kiv::Gameplay::CAbility* ability, uint32_t element);
void buildExplosionBuff(Kiv::Gameplay::CBuff* buff);
void buildHeavyCastShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildHeavyCast(Kiv::Gameplay::CAbility* ability);
void buildCloseCombat(Kiv::Gameplay::CAbility* ability);
void buildCloseCombatAggressive(Kiv::Gameplay::CAbility* ability);
void buildTeleportShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildTeleport(Kiv::Gameplay::CAbility* ability);
void buildTeleportAggressive(Kiv::Gameplay::CAbility* ability);
void buildTeleportEvasive(Kiv::Gameplay::CAbility* ability);
void buildSpawn(Kiv::Gameplay::CAbility* ability);
void buildGracefulDespawn(Kiv::Gameplay::CAbility* ability);
void buildBurn(Kiv::Gameplay::CBuff* buff);
void buildGuardBreak(Kiv::Gameplay::CBuff* buff);
void buildOozeSlow(Kiv::Gameplay::CBuff* buff);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::AstralWraith
