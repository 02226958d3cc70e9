#pragma once
// The Nibbots: robot mice that burrow out in packs (plain, shielded,
// artillery and mine variants), hop at their target with a hitbox on their
// body, and blow up when they die; their arsenal: cone bites, charges with
// a hitbox riding on the body, leaps, energy orbs, beams, the shield
// generator and the artillery. Thirty-six abilities and seven shots, linked
// at start-up in the unit's table order.
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <initializer_list>
#include <span>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CAbility;
class CActor;
class CShot;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::NibbotAbilities {

constexpr const char* kSpawn = "Nibbots_Spawn";
constexpr const char* kSpawnShielded = "Nibbots_Spawn_Shielded";
constexpr const char* kSpawnArtillery = "Nibbots_Spawn_Artillery";
constexpr const char* kSpawnArtilleryLight = "Nibbots_Spawn_ArtilleryLight";
constexpr const char* kSpawnMiniMine = "Nibbots_Spawn_MiniMine";
constexpr const char* kSpawnMegaMine = "Nibbots_Spawn_MegaMine";
constexpr const char* kDespawn = "GracefulDespawn_Nibbot";
constexpr const char* kDeath = "Nibbots_Death";
constexpr const char* kAttack = "Nibbots_Attack_Default";
constexpr const char* kSelfProjectile = "Nibbot_SelfProjectile";

// The unit's effect table, by position (1 to 29; 0 is unused).
constexpr uint32_t kEffectCount = 30;
extern const char* const kEffects[kEffectCount];

// The buffs the spawns leave on a Nibbot.
constexpr const char* kShieldForwardBuff = "Buff_Quellsyn_ShieldForward";
constexpr const char* kArtilleryBuff = "Buff_Quellsyn_Artillery";
constexpr const char* kMineBuff = "Buff_Quellsyn_Mine";
constexpr const char* kSelfDestructWarningBuff = "Buff_Quellsyn_SelfDestructWarning";

// The team whose shielded Nibbots carry no forward shield.
constexpr uint8_t kUnshieldedTeam = 1;

// Creates each element from its key and record and appends the created
// ones in order (an unregistered kind is left out); the number appended.
uint32_t appendNodes(Kiv::Gameplay::Timeline& list, std::initializer_list<AttackStep::ElementRecord> records);

// The builders.
void buildSpawn(Kiv::Gameplay::CAbility* ability);
void buildSpawnShielded(Kiv::Gameplay::CAbility* ability);
void buildSpawnArtillery(Kiv::Gameplay::CAbility* ability);
// `mineSize` is the mine buff's first integer: 1 for the mini mine, 0 for
// the mega mine.
void buildSpawnMine(Kiv::Gameplay::CAbility* ability, int32_t mineSize);
void buildDespawn(Kiv::Gameplay::CAbility* ability);
void buildAttack(Kiv::Gameplay::CAbility* ability);
void buildSelfProjectile(Kiv::Gameplay::CShot* shot, void* presentation);
void buildDeath(Kiv::Gameplay::CAbility* ability);
// Variant 1 NotReally, 2 MiniMine, 3 MegaMine, 4 Large, 5 Ultimate.
void buildSelfDestruct(Kiv::Gameplay::CAbility* ability, uint32_t variant);

// The self-destruct that plays: the variant itself for the mines (2, 3) or
// under the Mice portal, else 0 (the harmless fizzle).
uint32_t effectiveVariant(uint32_t variant, bool micePortal);

// Callbacks. The shielded spawn's test: the owner is on kUnshieldedTeam.
bool ownerOnUnshieldedTeam(Kiv::Gameplay::TimelineContext& context);
// The owner's position (the origin without one).
Kiv::Math::Vector3 ownerPosition(Kiv::Gameplay::TimelineContext& context);
// The death blast's query: every team but the Nibbot itself, centred on it,
// radius the first component of its ATTR_AREA_SPECIAL, bodies reaching in
// at 0.5 of their radius. Without an owner the query reaches nobody.
void deathFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

// ---- the arsenal ---------------------------------------------------------------

// One cone bite: the warning record's range, damage, time and opacity, the
// first turn's rate, the flash, the animation, the three waits (scaled by
// the attack-time scale), the bite effect's "Angle" and whether the snap's
// sound stops with the ability.
struct Bite {
    float mRange;
    float mDamage;
    float mWarning;
    float mOpacity;
    float mTurnRate;
    float mFlash;
    uint32_t mAnimation;
    float mWindup1;
    float mWindup2;
    float mRecovery;
    float mAngle;
    bool mbStopSound;
};
extern const Bite kNibbleBite;
extern const Bite kPlainBite;
extern const Bite kJawbreakerBite;
void buildBite(Kiv::Gameplay::CAbility* ability, const Bite& bite);

// The lunge (9.5 units in 0.7 s) and the headbutt (11 units at 36.6667).
void buildLunge(Kiv::Gameplay::CAbility* ability);
void buildHeadbutt(Kiv::Gameplay::CAbility* ability);
// The hitboxes that ride on the charging body: radius, lifetime (times the
// owner's attack-time factor) and damage (times the run's damage factor,
// without Thorn), each actor hit once.
void buildHitbox(Kiv::Gameplay::CShot* shot, void* presentation, float radius, float lifetime, float damage);

// The two leaps to the ability's target point.
struct Leap {
    uint32_t mAnimation;
    float mWindup;
    float mFlight;
    float mRecovery;
    float mStreamerLength;
    float mStreamerSize;
};
extern const Leap kLeapLateral;
extern const Leap kLeapHeavy;
// The leap's destination: with target mode 0 the one selected actor (the
// owner's own position unless exactly one is selected), else the ability's
// target position.
void leapDestination(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::CActor* actor, Kiv::Math::Vector3& out);
void buildLeap(Kiv::Gameplay::CAbility* ability, const Leap& leap);

// The two energy pulses and their orbs.
struct Pulse {
    uint32_t mAnimation;
    const char* mpChargeSound;
    const char* mpChargeEffect;
    float mChargeLength;
    float mChargeSize;
    float mCharge;
    bool mbMuzzleOnHead; // else at the "Muzzle_Default" joint by hash
    float mMuzzleSize;
    const char* mpFireSound;
    const char* mpShot;
};
extern const Pulse kPulse;
extern const Pulse kPulseHeavy;
void buildPulse(Kiv::Gameplay::CAbility* ability, const Pulse& pulse);
// An orb hurts every actor inside its radius `damage` every 0.2 s; the
// small one homes at speed 3, the heavy one flies 19.2 units at 2.4.
void buildPulseShot(Kiv::Gameplay::CShot* shot, void* presentation, bool heavy);

// The shield generator: its arrival (wall and three beams), its shake when
// hit, and its collapse.
constexpr const char* kIndestructibleBuff = "Buff_Nibbot_ShieldGenerator_Indestructible";
constexpr const char* kBlockingWallBuff = "Buff_Nibbot_ShieldGenerator_BlockingWall";
void buildSpawnShieldGenerator(Kiv::Gameplay::CAbility* ability);
void buildHitReactionShieldGenerator(Kiv::Gameplay::CAbility* ability);
void buildDeathShieldGenerator(Kiv::Gameplay::CAbility* ability);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::NibbotAbilities
