#pragma once
// Mirefang, the swamp boss of the Sewers: his state buffs (hard mode, the
// markers his tree and encounter test, the post-boss boosts, the persistent
// boss set with the rat-kill reporting and the multi-kill counter, the hit
// reaction) and his frame and straight attacks (spawn, death, hit shake,
// the charge with its self projectile, the chase lunge and its bite), his
// growl and his enrage, his whirlwind, his double bite, his pummel and his
// foot slam, his dives, the water waves and his ambush. The unit links
// every definition of the boss at start-up, in its table order.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class BlockContextRef;
class CAbility;
class CActor;
class CBuff;
class CShot;
class EvalContext;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace Mirefang {

constexpr const char* kHardMode = "Buff_Boss_Mirefang_HardMode";
constexpr const char* kPersistent = "Buff_Boss_Mirefang_Persistent";
constexpr const char* kHitReactionBuff = "Buff_Mirefang_Hit_Reaction";
constexpr const char* kMultiKillCounter = "Buff_Boss_Mirefang_MultiKillCounter";
constexpr const char* kStatSetter = "Buff_Boss_Mirefang_MultiKill_PlayerStatSetter";

// The level events the boss raises.
constexpr uint32_t kRatKilledSmall = 0x085785d3;
constexpr uint32_t kRatKilledLarge = 0xe701753b;
constexpr uint32_t kRatKilledMassive = 0x52af820c;
constexpr uint32_t kRatMultiKillPenta = 0x95bf23df;
constexpr uint32_t kRatMultiKillDeca = 0x447dddbe;
constexpr uint32_t kDeathEvent = 0x28f17d17;       // "MirefangDeathEvent"
constexpr uint32_t kChaseLungeStarted = 0xa800c6ea;
// The growl's roars call three waves each; the enrage starts the
// encounter's automatic waves of one kind.
constexpr uint32_t kGrowlWavesCommon = 0x6d2e09a1;
constexpr uint32_t kGrowlWavesHard = 0x0fb8f2e5;
constexpr uint32_t kEnraged = 0x7bfea78b;
constexpr uint32_t kAutoWavesHard = 0xda0017fa;
constexpr uint32_t kAutoWavesDanceDanceEvolution = 0xe1ddf380;
constexpr uint32_t kAutoWavesCommon = 0x97e36db6;
constexpr uint32_t kGrowlRoars = 3;
// The rat kinds of the dead actor's design record.
constexpr uint32_t kSmallRat = 186;
constexpr uint32_t kLargeRat = 185;
constexpr uint32_t kMassiveRat = 214;
// The player statistic of the best rat multi-kill.
constexpr uint32_t kMultiKillStat = 246;
// The chase's state in the running ability's memory, and the landing point
// of the success lunge.
constexpr uint32_t kChaseLungeReached = 0xf2211c16;
constexpr uint32_t kLandingPoint = 0xcb2b776b;
constexpr uint32_t kChaseSteps = 25;
constexpr float kBiteRange = 10.5f;

// Whether the dead actor's design record counts it as a rat of that kind.
bool isRatOfKind(const Kiv::Gameplay::CActor* actor, uint32_t kind);

void buildHardMode(Kiv::Gameplay::CBuff* buff);
void buildEnrageModifiers(Kiv::Gameplay::CBuff* buff);
void buildPersistent(Kiv::Gameplay::CBuff* buff);
void buildMultiKillCounter(Kiv::Gameplay::CBuff* buff);
void buildStatSetter(Kiv::Gameplay::CBuff* buff);
void buildHitReactionBuff(Kiv::Gameplay::CBuff* buff);

void buildSpawn(Kiv::Gameplay::CAbility* ability);
void buildDeath(Kiv::Gameplay::CAbility* ability);
void buildHitReaction(Kiv::Gameplay::CAbility* ability);
void buildCharge(Kiv::Gameplay::CAbility* ability);
void buildChaseLunge(Kiv::Gameplay::CAbility* ability);
void buildChaseLungeSuccess(Kiv::Gameplay::CAbility* ability);
// The whirlwind: a 4.0 lunge along the facing planned 0.4 s in, five
// 90-degree cone warnings fanned from 120 to -120 degrees along it 0.1 s
// apart, then the lunge in 0.5 s with the five hits (15, hard mode 30 at
// reach 5.6 instead of 4.8) following the boss; 2.6 s at any tempo. The
// bite: two frontal cones of 10, 0.7 and 0.9 s x tempo after their
// warnings (the second widening to 6.0 in hard mode). Both also hit his
// own allies unless the encounter's switch spares them at build time.
void buildWhirlwind(Kiv::Gameplay::CAbility* ability);
void buildBite(Kiv::Gameplay::CAbility* ability);
// The ground pounds, centred on the boss's impact locators (his position
// when his model lacks them): three circles of 10 (radius 3.5, 3.7, 4.4;
// hard mode 4.0, 4.8, 5.6) warned 1.4, 1.7 and 1.7 s x tempo ahead, then
// 0.6 s x tempo; one circle of 15 (5.3; hard mode 6.3) warned 1.0 s
// x tempo ahead, then 0.8 s x tempo. His allies are caught as in the bite.
constexpr const char* kPummelLocator = "Pummel_Impact";
constexpr const char* kFootSlamLocator = "FootSlam_Impact";
void buildPummel(Kiv::Gameplay::CAbility* ability);
void buildFootSlam(Kiv::Gameplay::CAbility* ability);
// Three roars 2 s apart, each raising the growl's hard or common waves
// event 0.6 s in; the enrage's buffs, its event and one automatic-waves
// event (hard mode before the waves variant before the common).
void buildGrowl(Kiv::Gameplay::CAbility* ability);
void buildEnrage(Kiv::Gameplay::CAbility* ability);
// The charge's hit volume: 15 damage and radius 2.2, or 30 and 2.6.
void buildChargeShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildChargeShotHardMode(Kiv::Gameplay::CShot* shot, void* presentation);

// The wave launchers and ambush warnings: the lead time T is the
// application's first float, the lane's orientation the level variable of
// the kind (waves or ambush), both read when the buff is built. The line
// warning lasts S - 0.1 (S = T + 1.4 for waves, T for warnings), a wave
// fires its shot along the bearer's facing at T, and the bearer goes at
// S + 2.0. The dive preview and the markers show their effect and remove
// their bearer after 4.5 and 5.0 s.
constexpr const char* kWaveShotEastWest = "Mirefang_Ambush_Wave_EastWest";
constexpr const char* kWaveShotNorthSouth = "Mirefang_Ambush_Wave_NorthSouth";
constexpr float kWaveSpanExtra = 1.4f;
constexpr float kEastWestLength = 32.0f;
constexpr float kNorthSouthLength = 28.0f;
constexpr float kWaveWidth = 2.0f;
constexpr float kWarningWidth = 2.5f;
constexpr int32_t kLineStyle = 20;
constexpr float kPreviewSeconds = 4.5f;
constexpr float kMarkerSeconds = 5.0f;
struct WaveShape {
    float mSpan = 0.0f;
    float mLength = 0.0f;
    float mWidth = 0.0f;
    float mWarning = 0.0f;
    float mBearerGone = 0.0f;
};
WaveShape waveShape(float leadTime, bool wave, bool eastWest);
void buildWaveBody(Kiv::Gameplay::CBuff* buff, bool wave);
void buildWave(Kiv::Gameplay::CBuff* buff);
void buildAmbushWarning(Kiv::Gameplay::CBuff* buff);
void buildDivePreview(Kiv::Gameplay::CBuff* buff);
void buildDiveInMarker(Kiv::Gameplay::CBuff* buff);
void buildDiveOutMarker(Kiv::Gameplay::CBuff* buff);

// The dives: into the water at the "ch1BossRoom_Out" locator nearest the
// boss (hidden 1.1 s in, untouchable for 10 s), out of it at a random one
// with a dash to the "ch1BossRoom_In" locator nearest the surfacing point.
constexpr const char* kWaterEdges = "ch1BossRoom_Out";
constexpr const char* kLandings = "ch1BossRoom_In";
constexpr const char* kDiveInMarker = "*Marker_Mirefang_DiveIn*";
constexpr const char* kDiveOutMarker = "*Marker_Mirefang_DiveOut*";
constexpr uint32_t kMarkerArchetype = 0x4e71799a;
constexpr float kSubmergedSeconds = 10.0f;
constexpr uint32_t kDiveInAnimation = 0xf4523b67;
constexpr uint32_t kDiveOutAnimation = 0x37dd874c;
constexpr const char* kDiveInSound = "event:/Combat/BOSSES/MireFang/Boss_MireFang_DiveIn";
constexpr const char* kDiveOutSound = "event:/Combat/BOSSES/MireFang/Boss_MireFang_DiveOut";
void buildDiveIntoWater(Kiv::Gameplay::CAbility* ability);
void buildDiveOutOfWater(Kiv::Gameplay::CAbility* ability);
// The steps the dives and the ambush share: a dash to the callback's point
// in that many seconds, the point taken as it is (off the navigation mesh);
// the tier-3 camera shake for every player.
void dashToPoint(Kiv::Gameplay::Timeline& list, Kiv::Gameplay::DashParams::DestinationFn point, float seconds);
void shakeForEveryone(Kiv::Gameplay::Timeline& list);

// The ambush's set-up raises the encounter's set-up event (the encounter
// picks the crossing); the clearing removes both end markers. The waves his
// launchers fire run 28 (north-south) or 32 (east-west) at 25 per second,
// radius 2: each opponent once for 6, each of his own team but himself once
// for 18, each with the 3 s pierce, ending at the path's end or a wall.
constexpr const char* kWavePierce = "Buff_WavePierce";
constexpr const char* kEndedInWater = "Mirefang_Ambush_EndedInWater";
constexpr const char* kEndedInCollision = "Mirefang_Ambush_EndedInCollision";
void buildAmbushSetup(Kiv::Gameplay::CAbility* ability);
void buildClearAmbushState(Kiv::Gameplay::CAbility* ability);
// The crossing the encounter picked (its four locator variables): moved
// hidden to the surfacing edge, the warning line from it 1.0 s in, visible
// and dashing onto the floor from 2.1 to 2.8 s, the charge at 28 per
// second from 3.1 s for T (the locators' distance over 28, whatever a wall
// does to the dash), then the dive into the far edge, hidden at 4.2 s + T
// with the water marker, and the heroes' far camera given back at 5.2 s +
// T. The boss carries the hitbox marker from the start to the charge's end.
constexpr const char* kHitboxActive = "Mirefang_Ambush_Hitbox_Active";
constexpr const char* kAmbushChargeShot = "Mirefang_Ambush_Charge";
constexpr float kAmbushChargeSpeed = 28.0f;
void buildAmbush(Kiv::Gameplay::CAbility* ability);
// The charge's hit volume rides on the boss while he carries the hitbox
// marker: the first opponent it touches takes 30 with the pierce and ends
// it; his own team (not himself) takes the same, without ending it, when the
// encounter's switch allows it as the shot is built.
void buildAmbushChargeShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildWaveShotOf(Kiv::Gameplay::CShot* shot, void* presentation, float length);
void buildWaveShotNorthSouth(Kiv::Gameplay::CShot* shot, void* presentation);
void buildWaveShotEastWest(Kiv::Gameplay::CShot* shot, void* presentation);
void buildWavePierce(Kiv::Gameplay::CBuff* buff);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Mirefang

namespace MirefangConditions {
// The ability's actor carries hard mode, or the waves variant.
bool hardMode(Kiv::Gameplay::TimelineContext& context);
bool wavesVariant(Kiv::Gameplay::TimelineContext& context);
// True without a target actor, or with it nearer than 10.5 (3-D).
bool targetInBiteRange(Kiv::Gameplay::TimelineContext& context);
bool hasTeleportOutBuff(Kiv::Gameplay::TimelineContext& context);
} // namespace MirefangConditions

namespace MirefangValues {
// One unit ahead of the boss along its facing.
void pointAhead(const Kiv::Gameplay::BlockContextRef& context, Kiv::Gameplay::CActor* actor,
                Kiv::Math::Vector3& out);
// The water's edges and landings of the level: the edge nearest the boss, a
// random edge, the landing nearest the boss and the ground direction to it
// ((1, 0) when closer than 0.01); false, leaving the point, without the
// level or the group.
bool nearestEdge(Kiv::Gameplay::TimelineContext& context, Kiv::Math::Vector3& out);
bool randomEdge(Kiv::Gameplay::TimelineContext& context, Kiv::Math::Vector3& out);
bool landingPoint(Kiv::Gameplay::TimelineContext& context, Kiv::Math::Vector3& out);
Kiv::Math::Vector2 landingDirection(Kiv::Gameplay::TimelineContext& context);
// The point `quarters` / 4 of the way from the boss to the landing point
// in the ability's memory (the boss's own position when the two lie within
// 0.01), read each time it is asked.
Kiv::Math::Vector3 whirlwindSectorPoint(Kiv::Gameplay::TimelineContext& context, uint32_t quarters);
// The crossing's places: the locator whose name hash the level variable
// holds (false, the point at the world origin, when the variable is unset
// or names no locator); the charge's time, the distance from the
// surfacing dash's end to the charge's end over 28 (0 s without the setup).
bool crossingPoint(uint32_t variable, Kiv::Math::Vector3& out);
float ambushChargeTime();
// The first selected actor's position; without a selection 3 ahead.
Kiv::Math::Vector3 chaseTargetPoint(Kiv::Gameplay::TimelineContext& context);
} // namespace MirefangValues

} // namespace Kiv::Solvane
