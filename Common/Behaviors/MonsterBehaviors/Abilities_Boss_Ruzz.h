#pragma once
// Ruzz, the saw-wielding boss: his state buffs (the four fight variants and
// hard mode, which answer his croaks and timers with the level events that
// call in adds; the post-boss boosts; the intro; the persistent boss set),
// his burrowing spawn, his intro, his death,
// his quick turn toward a target behind him and his hit shake; and the
// death sequence every boss of the later chapters shares (Mirefang's uses
// it with his own values).
//
// The death holds the boss, intangible and without plaque, after its
// animation until he carries "Buff_Boss_Narrative_TeleportOut": only then
// the death effect plays and he sinks into the ground; Ruzz's body is then
// destroyed, as the room he fights in goes on after him.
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
class CShot;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace BossDeath {

// What a boss's death sets in the shared sequence.
struct Values {
    uint32_t mLevelEvent = 0;  // raised on every level logic at the start
    const char* mpSound = nullptr;
    float mEffectScale = 1.0f; // the death effect's absolute scale
    bool (*mpfnReleased)(Kiv::Gameplay::TimelineContext& context) = nullptr;
    // The body destroyed once it has sunk (before the locks are released),
    // for a boss whose room goes on after him.
    bool mbDestroyAfterSink = false;
};
// The nineteen nodes in their fixed order: both locks, intangibility and
// hidden plaque for good, the level event, the camera override for the
// ability, "death", the sound, three waits (0.1, 1.0, 1.5), the override
// cancelled, the wait for the release, the death effect, the summon sound,
// the sink (5 deep over 3 s), a 3 s wait, the body destroyed when asked
// for, both locks released. A kind this
// process does not register is left out; the others keep their order.
void appendSequence(Kiv::Gameplay::Timeline& list, const Values& values);
// The end every boss's death shares: the wait for the release, the death
// effect at the scale, the summon sound, the sink (5 deep over 3 s) and a
// 3 s wait.
void appendRelease(Kiv::Gameplay::Timeline& list, bool (*released)(Kiv::Gameplay::TimelineContext& context),
                   float effectScale);

} // namespace BossDeath

namespace RuzzConditions {
// The boss's facing against the direction to the ability's target, in
// degrees; none without a target (answers false / 0 / "rotate_left_90").
bool targetBehind(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord turnRate(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord rotateAnimation(Kiv::Gameplay::TimelineContext& context);
bool hasTeleportOutBuff(Kiv::Gameplay::TimelineContext& context);
// The ability has a target (its actor, else its target point) lying within
// 2.0 of the boss or more than 120 degrees off his facing.
bool closeOrBehind(Kiv::Gameplay::TimelineContext& context);
} // namespace RuzzConditions

namespace RuzzQueries {
// The boss's enemies (not his team, not himself) whose centres lie within
// 2.0 of the point 2.0 ahead of him along his facing.
void enemiesAhead(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
} // namespace RuzzQueries

struct AreaEffectSpec;

namespace RuzzValues {
constexpr float kMortarNavReach = 8.0f;
// The mortar's zone record as the ability is built: radius 1.6 (x 1.3 under
// the projection modifier), 3 s burning after a 1.5 s flight (x 0.8 under
// the pacing modifier), 10 a tick.
AreaEffectSpec mortarZone();
// A point at most 1.0 from the target on the ground plane, denser toward
// the centre, from three draws in [0, 2^31).
Kiv::Math::Vector3 mortarSpreadPoint(const Kiv::Math::Vector3& target, int32_t w1, int32_t w2, int32_t w3);
// The same around the ability's target position, drawn when the shell's
// effects actor spawns.
Kiv::Math::Vector3 mortarSpreadPoint(Kiv::Gameplay::TimelineContext& context);

// The leaps: each plans its landing toward the target, at most 5.5 away
// (shortened at the first wall), slams 7.0 around it and leaves an ooze nova.
constexpr float kLeapReach = 5.5f;
constexpr float kLeapNavReach = 8.0f;
constexpr float kSlamRadius = 1.5f;
constexpr float kSlamDamage = 7.0f;
float leapDistanceBetween(const Kiv::Math::Vector3& boss, const Kiv::Math::Vector3& target);
// The planned leap length: the distance to the ability's target position,
// clamped to [0, 5.5]; 0 without a target actor.
Kiv::Gameplay::ValueWord leapDistance(Kiv::Gameplay::TimelineContext& context);
// The random chains' leap counts from two draws (first n, then m).
// The croaks' shock ring (radius 7.5, 14 to each enemy) and the inhale's
// place: 3.0 from the boss along the engine's default direction.
constexpr float kCroakRadius = 7.5f;
constexpr float kCroakDamage = 14.0f;
constexpr float kInhaleOffset = 3.0f;
Kiv::Math::Vector3 croakInhalePoint(Kiv::Gameplay::TimelineContext& context);
enum class LeapChain : uint8_t { kMax4, kMax4Random, kMax10PureRandom, kMax4PureRandom };
uint32_t leapCount(LeapChain chain, int32_t first, int32_t second);
} // namespace RuzzValues

namespace Ruzz {

constexpr uint32_t kDeathEvent = 0xc2922a4c; // "RuzzDeathEvent"
constexpr const char* kVariantDefault = "Buff_Boss_Ruzz_Variant_Default";
constexpr const char* kHardMode = "Buff_Boss_Ruzz_HardMode";
constexpr const char* kBelowThreshold = "Buff_Boss_Ruzz_BelowNibbotIntervalSpawnThreshold";
// The croaks raise these on the boss; his state buffs answer them with the
// level events that make the encounter spawn adds.
constexpr uint32_t kCroakEvent = 0x68e88e8e;
constexpr uint32_t kCroakEnrageEvent = 0x111a365c;
constexpr uint32_t kAddsNibbotPack = 0xa8280ced;
constexpr uint32_t kAddsGrimVelkMelee = 0x3d46a728;
constexpr uint32_t kAddsGrimVelkCrossbow = 0xd69ccb2f;
constexpr uint32_t kAddsRiotGuard = 0xed1028a5;
constexpr uint32_t kAddsMegaMines = 0x4fc089d2;
constexpr uint32_t kAddsRiotGuardSupport = 0x4cf8d378;
constexpr uint32_t kAddsMiniMineScout = 0x0afb5141;
constexpr uint32_t kAddsSuperSoldier = 0x4a68ac6d;
constexpr uint32_t kVariantBStarted = 0x4079682f;
constexpr uint32_t kVariantCStarted = 0x3f79669c;
constexpr float kRotateThreshold = 70.0f;
constexpr float kTurnTime = 0.3f;
constexpr float kHoldTime = 0.1f;

// The level events of the saw attacks, raised at their starts and ends.
constexpr uint32_t kBasic1Started = 0x05e0d596;
constexpr uint32_t kBasic1Finished = 0xd0447f33;
constexpr uint32_t kBasic2Started = 0xe8901d03;
constexpr uint32_t kBasic2Finished = 0x6dedf7f6;
constexpr uint32_t kSawRunStarted = 0x931007ff;
constexpr uint32_t kSawRunFinished = 0x916ab0ca;
constexpr uint32_t kAttack4Started = 0x2b2b3b71;
constexpr uint32_t kAttack4Finished = 0xc5629a70;
constexpr const char* kLungeShot = "Ruzz_Attack1_SelfProjectile";
constexpr float kLungeFirstDash = 7.0f;
constexpr float kLungeSecondDash = 3.0f;
constexpr uint32_t kSawRunSteps = 26;
constexpr float kSawRunDamage = 2.31f;
constexpr uint32_t kChaseSteps = 20;
constexpr float kCloseRange = 2.0f;
constexpr float kChaseGiveUpAngle = 120.0f;
constexpr float kAheadDistance = 2.0f;
constexpr float kAheadRadius = 2.0f;
constexpr uint32_t kSpinSectors = 4;
constexpr float kSpinArc = 540.0f;
constexpr float kSpinTime = 0.4f;

// The closing tail of his attacks: a wait of seconds times the attack
// tempo, "Ruzz_Rotate" queued at the target when it lies 70 degrees or
// more off his facing, then abilities and movement released.
void appendClosingTail(Kiv::Gameplay::Timeline& list, float seconds);
// The rotate check alone.
void appendRotateCheck(Kiv::Gameplay::Timeline& list);
// His facing held where it is (facing mode 0, corrections sent).
void freezeFacing(Kiv::Gameplay::Timeline& list);
// The camera shake of preset 3 on every player's camera.
void shakeAll(Kiv::Gameplay::Timeline& list);

// The saw attacks and the lunge's body shot.
void buildBasic1(Kiv::Gameplay::CAbility* ability);
void buildBasic2(Kiv::Gameplay::CAbility* ability);
void buildSawRun(Kiv::Gameplay::CAbility* ability);
void buildAttack4(Kiv::Gameplay::CAbility* ability);
void buildAttack4NoHop(Kiv::Gameplay::CAbility* ability);
void buildLungeShot(Kiv::Gameplay::CShot* shot, void* presentation);

// The mortar: five shells near the target, their draws fixed when the
// ability is built, each leaving a burning zone where it lands.
constexpr const char* kMortarZone = "*Buff_AOE_Flame_Zone_Ruzz_Mortar*";
constexpr const char* kMortarShot = "Ruzz_Mortar_Shot";
constexpr uint32_t kMortarShells = 5;
constexpr uint32_t kMortarStarted = 0x84e637bc;
constexpr uint32_t kMortarFired = 0xbe49cecf;
constexpr uint32_t kMortarFinished = 0xf9d3cca5;
void buildMortar(Kiv::Gameplay::CAbility* ability);

// The leap chains; the fixed two raise these at their start and end.
constexpr uint32_t kLeapStarted = 0xd4e16abe;
constexpr uint32_t kLeapFinished = 0x5b74a1cb;
void buildLeapMax4(Kiv::Gameplay::CAbility* ability);
void buildLeapMax4Random(Kiv::Gameplay::CAbility* ability);
void buildLeapMax10PureRandom(Kiv::Gameplay::CAbility* ability);
void buildLeapMax4PureRandom(Kiv::Gameplay::CAbility* ability);
void buildLeapL0S2(Kiv::Gameplay::CAbility* ability);
void buildLeap(Kiv::Gameplay::CAbility* ability);
// The croak, the enrage and the enraged croak; the croaks raise their level
// events at their start and end, and their buff events on the boss last.
constexpr const char* kEnraged = "Buff_Boss_Ruzz_Enraged";
constexpr const char* kCroakEnrage = "Ruzz_CroakEnrage";
constexpr uint32_t kEnrageEvent = 0xabaae292;
constexpr uint32_t kCroakStarted = 0x8890cfff;
constexpr uint32_t kCroakFinished = 0x88fc38ca;
constexpr uint32_t kCroakEnrageStarted = 0xb5109665;
constexpr uint32_t kCroakEnrageFinished = 0x9323fc5c;
void buildCroak(Kiv::Gameplay::CAbility* ability);
void buildEnrage(Kiv::Gameplay::CAbility* ability);
void buildCroakEnrage(Kiv::Gameplay::CAbility* ability);
// One hop, its landing warned for `warning` x the tempo factor.
void appendHop(Kiv::Gameplay::Timeline& list, float warning);
void buildMortarShot(Kiv::Gameplay::CShot* shot, void* presentation);

// The rotate animation for an angle (degrees) on a side.
uint32_t rotateAnimationFor(float angle, bool left);

void buildSpawn(Kiv::Gameplay::CAbility* ability);
void buildIntro(Kiv::Gameplay::CAbility* ability);
void buildDeath(Kiv::Gameplay::CAbility* ability);
void buildRotate(Kiv::Gameplay::CAbility* ability);
void buildHitReaction(Kiv::Gameplay::CAbility* ability);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Ruzz

} // namespace Kiv::Solvane
