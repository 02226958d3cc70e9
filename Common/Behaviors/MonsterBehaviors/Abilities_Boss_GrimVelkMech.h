#pragma once
// The GrimVelk mech, the Junkyard's boss: its state buffs (armour, the
// enraged marker, the four fight variants with their cooldown sets, timers
// and relays of its attacks' events to the level logic, hard mode, the
// post-boss boosts, the intro, the lockout, the persistent boss set and the
// headlights), its spawn, intro, death and hit shake, its in-place rotate,
// the laser slam, the shotgun blast, the precision cutter, the burnout
// family, the boom beam, the bouncing blades, the hover, the turbo jet, the
// decisions that choose where to burn or beam from and the turbo-jet
// openings toward the arena centre. All 45 definitions are linked at
// start-up in table order; the rows whose timelines are not scripted yet
// are linked empty.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CAbility;
class CActor;
class CBuff;
class CShot;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::GrimVelkMech {

constexpr const char* kArmor = "Buff_Boss_GrimVelkMech_Armor";
constexpr const char* kEnraged = "Buff_Boss_GrimVelkMech_Enraged";
constexpr const char* kVariantC = "Buff_Boss_GrimVelkMech_Variant_C";
constexpr const char* kHardMode = "Buff_Boss_GrimVelkMech_HardMode";
constexpr const char* kHeadlights = "Buff_GrimVelkMech_Headlights_VFX";
constexpr const char* kRotate = "GrimVelkMech_Rotate";

// The custom buff events the mech's attacks raise on itself; the variants
// and hard mode relay the last three to the level logic.
constexpr uint32_t kEnrageEvent = 0xabaae292;
constexpr uint32_t kBurnoutEvent = 0x43543647;
constexpr uint32_t kBoomBeamEvent = 0x04aaffdc;
constexpr uint32_t kEnrageBurnoutEvent = 0x65fc56cd;

// The level events of the death and the slam.
extern const uint32_t kDefeatedEvent;
extern const uint32_t kLaserSlamStartEvent;
extern const uint32_t kLaserSlamEndEvent;
// The keys of the two intangibility applications (spawn and death).
extern const uint32_t kSpawnIntangibilityKey;
extern const uint32_t kDeathIntangibilityKey;

// The arc (degrees) beyond which an attack's end queues the rotate, and the
// middle phase in which the rotate turns.
constexpr float kFacingArc = 70.0f;
constexpr float kTurnTime = 0.6f;

// The owner carries "Buff_Boss_Narrative_TeleportOut" (false without one).
bool ownerHasTeleportOut(Kiv::Gameplay::TimelineContext& context);
// The ability has a target at least the facing arc off the owner's facing.
bool targetOutsideFacingArc(Kiv::Gameplay::TimelineContext& context);
// The rate (degrees per second) that covers the angle to the target in the
// turn time; 0 without a target.
Kiv::Gameplay::ValueWord facingTurnRate(Kiv::Gameplay::TimelineContext& context);
// The turn animation toward the target ("rotate_left_90" without one).
Kiv::Gameplay::ValueWord rotateAnimationForTarget(Kiv::Gameplay::TimelineContext& context);

// The angle (degrees) between a facing and the direction from p to t, and
// the side value of t; the three-dimensional facing is used as it is given.
struct Bearing {
    float mAngle = 90.0f;
    float mSide = 0.0f;
};
Bearing bearingOf(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing,
                  const Kiv::Math::Vector3& target);

// The flame area's fan from its bearer B: B's team and the others, not B,
// within 30 of B, none carrying "Buff_Marker_DoNotTarget", 60 degrees on
// each side of B's facing.
void burnoutConeFilterFor(Kiv::Gameplay::CActor* bearer, Kiv::Gameplay::ActorQuery& query);
// The same as the flame area's selection filter (nothing without a bearer).
void burnoutConeFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

// The glide and dash steps stop once the first selected actor is within
// 2.0 (hover) or 4.0 (turbo jet), or more than 120 or 90 degrees off the
// facing; false with an empty selection.
bool hoverTargetReached(Kiv::Gameplay::TimelineContext& context);
bool turboJetTargetReached(Kiv::Gameplay::TimelineContext& context);

// The decisions' tests on the first selected actor's distance from the
// owner (all three components); false with an empty selection.
bool selectionWithin3(Kiv::Gameplay::TimelineContext& context);
bool selectionBeyond8(Kiv::Gameplay::TimelineContext& context);
bool selectionWithin10(Kiv::Gameplay::TimelineContext& context);
bool selectionBeyond18(Kiv::Gameplay::TimelineContext& context);
// From the ability's target position to the nearest "ArenaCenter".
Kiv::Math::Vector3 arenaCenterOffset(Kiv::Gameplay::TimelineContext& context);

// The ricochet's targets: other teams than the buff's source S, within 150
// of S, none carrying "Buff_Marker_DoNotTarget" (nothing without S).
void ricochetFilterFrom(Kiv::Gameplay::CActor* source, Kiv::Gameplay::ActorQuery& query);
void ricochetTargetFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// The fallback throw's world point: within about one unit of the source,
// on the line from the bearer to it (two draws).
Kiv::Math::Vector3 ricochetAimPointFor(const Kiv::Math::Vector3& source, const Kiv::Math::Vector3& bearer);

// A blade's turn from the facing: uniform in [-35, 35) degrees, one draw.
Kiv::Gameplay::ValueWord bladeSpread(Kiv::Gameplay::TimelineContext& context);

// The attacks' end: when the target left the facing arc, the rotate queued
// on the nearest actor within 20.
void appendRotateFollowUp(Kiv::Gameplay::Timeline& list);

// The builders.
void buildArmor(Kiv::Gameplay::CBuff* buff);
void buildVariantDefault(Kiv::Gameplay::CBuff* buff);
void buildVariantA(Kiv::Gameplay::CBuff* buff);
void buildVariantB(Kiv::Gameplay::CBuff* buff);
void buildVariantC(Kiv::Gameplay::CBuff* buff);
void buildHardMode(Kiv::Gameplay::CBuff* buff);
void buildPlayIntroLoop(Kiv::Gameplay::CBuff* buff);
void buildAbilityLockout(Kiv::Gameplay::CBuff* buff);
void buildPlayIntroEnd(Kiv::Gameplay::CBuff* buff);
void buildPersistent(Kiv::Gameplay::CBuff* buff);
void buildHeadlights(Kiv::Gameplay::CBuff* buff);
void buildSpawn(Kiv::Gameplay::CAbility* ability);
void buildIntro(Kiv::Gameplay::CAbility* ability);
void buildDeath(Kiv::Gameplay::CAbility* ability);
void buildHitReaction(Kiv::Gameplay::CAbility* ability);
void buildRotate(Kiv::Gameplay::CAbility* ability);
void buildLaserSlam(Kiv::Gameplay::CAbility* ability);
void buildShotgunBlast(Kiv::Gameplay::CAbility* ability);
void buildPrecisionCutter(Kiv::Gameplay::CAbility* ability);
void buildBurnout(Kiv::Gameplay::CAbility* ability);
void buildEnrageBurnout(Kiv::Gameplay::CAbility* ability);
void buildBurnoutIntervalCheck(Kiv::Gameplay::CBuff* buff);
void buildBurnoutDamage(Kiv::Gameplay::CBuff* buff);
void buildBoomBeam(Kiv::Gameplay::CAbility* ability);
void buildBouncingBlades(Kiv::Gameplay::CAbility* ability);
void buildBladeShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildHoverFirePatches(Kiv::Gameplay::CBuff* buff);
void buildTurboJetFirePatches(Kiv::Gameplay::CBuff* buff);
void buildHover(Kiv::Gameplay::CAbility* ability);
void buildTurboJet(Kiv::Gameplay::CAbility* ability);
void buildFireRicochetBlade(Kiv::Gameplay::CBuff* buff);
void buildWillBurnout(Kiv::Gameplay::CAbility* ability);
void buildWillBoomBeam(Kiv::Gameplay::CAbility* ability);
void buildEnrageAbility(Kiv::Gameplay::CAbility* ability);
void buildTurboJetBurnout(Kiv::Gameplay::CAbility* ability);
void buildTurboJetBoomBeam(Kiv::Gameplay::CAbility* ability);
void buildTurboJetBurnoutEnrage(Kiv::Gameplay::CAbility* ability);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::GrimVelkMech
