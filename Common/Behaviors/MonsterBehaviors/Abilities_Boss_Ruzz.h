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
// the death effect plays and he sinks into the ground.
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
};
// The nineteen nodes in their fixed order: both locks, intangibility and
// hidden plaque for good, the level event, the camera override for the
// ability, "death", the sound, three waits (0.1, 1.0, 1.5), the override
// cancelled, the wait for the release, the death effect, the summon sound,
// the sink (5 deep over 3 s), a 3 s wait, both locks released. A kind this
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

// The saw attacks and the lunge's body shot.
void buildBasic1(Kiv::Gameplay::CAbility* ability);
void buildBasic2(Kiv::Gameplay::CAbility* ability);
void buildSawRun(Kiv::Gameplay::CAbility* ability);
void buildAttack4(Kiv::Gameplay::CAbility* ability);
void buildAttack4NoHop(Kiv::Gameplay::CAbility* ability);
void buildLungeShot(Kiv::Gameplay::CShot* shot, void* presentation);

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
