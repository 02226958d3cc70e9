// The GrimVelk mech's unit: its state buffs, its frame abilities (spawn,
// intro, death, hit shake), the rotate with its facing callbacks, the laser
// slam, and the static linker of the 45 definitions.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_GrimVelkMech.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/MonsterBehaviors/BossBuffs.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/Shots/WaveShotMotion.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

namespace Kiv::Solvane::GrimVelkMech {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

// hashFnv1a is constexpr, as the constexpr constants built from it below prove, so these hashes
// are fixed at compile time. No static constructor elsewhere can read them before they hold their
// value.
const uint32_t kDefeatedEvent = hashFnv1a("GrimVelkMech_Defeated");
const uint32_t kLaserSlamStartEvent = hashFnv1a("GrimVelkMech_LaserSlam_Start");
const uint32_t kLaserSlamEndEvent = hashFnv1a("GrimVelkMech_LaserSlam_End");
// The spawn and the death both apply Buff_Intangibility but under different keys, so the two
// applications carry separate identities. Keep the key texts distinct and unchanged: the hash of
// the text is what is passed along with the buff.
const uint32_t kSpawnIntangibilityKey = hashFnv1a("Abilities_Boss_GrimVelkMech:468");
const uint32_t kDeathIntangibilityKey = hashFnv1a("Abilities_Boss_GrimVelkMech:507");

namespace {

constexpr const char* kIntroSequence = "event:/Combat/BOSSES/GrimvelkMech/Abi_NPC_Boss_Mech_Intro_Sequence";
constexpr const char* kDeathSound = "event:/Combat/BOSSES/GrimvelkMech/Abi_NPC_Boss_Mech_Death";
constexpr const char* kSlamSound = "event:/Combat/BOSSES/GrimvelkMech/Abi_NPC_Boss_Mech_Laser_Slam_01";
constexpr const char* kHeadlightsPfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Headlights/Bolthulker_Headlights.pfx";
constexpr const char* kPilotLightPfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_PilotLight/Bolthulker_PilotLight.pfx";
constexpr const char* kEngineSmokePfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Engine_Smoke/Bolthulker_Engine_Smoke.pfx";
constexpr const char* kHeadlightsDeathPfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Headlights_Death/Bolthulker_Headlights_Death.pfx";
constexpr const char* kDeathPfx = "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Death/Bolthulker_Death.pfx";
constexpr const char* kSlamChargePfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_LaserSlam_Charge/Bolthulker_LaserSlam_Charge.pfx";
constexpr const char* kSlamImpactPfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_LaserSlam_Impact/Bolthulker_LaserSlam_Impact.pfx";
constexpr const char* kSlamExplodePfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_LaserSlam_Explode/Bolthulker_LaserSlam_Explode.pfx";
constexpr const char* kPunchLocator = "LaserSlamPunchLocator";
constexpr const char* kShotgunSound = "event:/Combat/BOSSES/GrimvelkMech/Abi_NPC_Boss_Mech_Shotgun_Blast_01";
constexpr const char* kCutterSound = "event:/Combat/BOSSES/GrimvelkMech/Abi_NPC_Boss_Mech_Precision_Cutter_01";
constexpr const char* kShotgunChargePfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Shotgun_Charge/Bolthulker_Shotgun_Charge.pfx";
constexpr const char* kShotgunMuzzlePfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Shotgun_Muzzle/Bolthulker_Shotgun_Muzzle.pfx";
constexpr const char* kShotgunPfx = "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Shotgun/Bolthulker_Shotgun.pfx";
constexpr const char* kCutterChargePfx = "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_PrecisionCutter_Charge/"
                                         "Bolthulker_PrecisionCutter_Charge.pfx";
constexpr const char* kCutterBeamPfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_PrecisionCutter_Beam/Bolthulker_PrecisionCutter_Beam.pfx";

constexpr uint32_t kAnimIntroLoop = 0x76057bb8;
constexpr uint32_t kAnimIntroEnd = 0x4098da57;
constexpr uint32_t kAnimSpawn = 0x3a224d98;
constexpr uint32_t kAnimDeath = 0xbd28bd4d;
constexpr uint32_t kAnimLaserSlam = 0xd783cffc;
constexpr uint32_t kAnimShotgunIntro = 0x4bfc920f;
constexpr uint32_t kAnimShotgunQuickshot = 0xadf0123e;
constexpr uint32_t kAnimShotgunWindUp = 0x493d3dd4;
constexpr uint32_t kAnimShotgunEnd = 0xa9bc9ab0;
constexpr uint32_t kAnimCutterStart = 0x3177d2e6;
constexpr uint32_t kAnimCutterLoop = 0x1456e71c;
constexpr uint32_t kAnimCutterEnd = 0x23dc7643;
constexpr uint32_t kMarkFinished = 0x070d5a01; // AB_MarkFinished
constexpr uint32_t kFlameColour = 0xff0c3fff;
// Seconds the cutter's beam burns. buildPrecisionCutter uses it for the beam effect and for the
// armour, and adds the 1.2 of the aiming phase to it for the charge effect: 3.7332 + 1.2 = 4.9332.
// The sweep itself runs 3.54654 s, so a longer sweep needs a longer value here too.
constexpr float kBeamTime = 3.7332f;
constexpr const char* kBurnoutSound = "event:/Combat/BOSSES/GrimvelkMech/Abi_NPC_Boss_Mech_Burnout";
constexpr const char* kBurnoutChargePfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Burnout_Charge/Bolthulker_Burnout_Charge.pfx";
constexpr const char* kBurnoutMuzzlePfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Burnout_Muzzle/Bolthulker_Burnout_Muzzle.pfx";
constexpr const char* kBurnoutAreaPfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Burnout_AOE/Bolthulker_Burnout_AOE.pfx";
constexpr uint32_t kAnimBurnout = 0x45ba95f1;
// Shared by two timers: the flame area looks for victims at this period, and the burn put on them
// ticks at the same period.
constexpr float kBurnPeriod = 0.15f;
constexpr const char* kBoomSound = "event:/Combat/BOSSES/GrimvelkMech/Abi_NPC_Boss_Mech_Beam_Boom_01";
constexpr const char* kBoomChargePfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_BoomBeam_Charge/Bolthulker_BoomBeam_Charge.pfx";
constexpr const char* kBoomExplodePfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_BoomBeam_Explode/Bolthulker_BoomBeam_Explode.pfx";
constexpr const char* kBladesSound =
    "event:/Combat/BOSSES/GrimvelkMech/Abi_NPC_Boss_Mech_Bouncing_Blades_Sequence_01";
constexpr const char* kBladesMuzzlePfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_BouncingBlades_Muzzle/Bolthulker_BouncingBlades_Muzzle.pfx";
constexpr const char* kBladeCorePfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_BouncingBlades_Core/Bolthulker_BouncingBlades_Core.pfx";
constexpr const char* kBladeTrailPfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_BouncingBlades_Trail/Bolthulker_BouncingBlades_Trail.pfx";
constexpr const char* kBladeExpirePfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_BouncingBlades_Expire/Bolthulker_BouncingBlades_Expire.pfx";
constexpr const char* kBladeShot = "GrimVelkMech_BouncingBlades_Shot";
constexpr uint32_t kAnimBoomBeam = 0x89418aa2;
constexpr uint32_t kAnimBladesStart = 0x34c3f6d5;
constexpr uint32_t kAnimBladesLoop = 0x4409d995;
constexpr uint32_t kAnimBladesReload = 0x5a198a30;
constexpr uint32_t kAnimBladesEnd = 0x0ec1860c;
constexpr const char* kHoverSound = "event:/Combat/BOSSES/GrimvelkMech/Abi_NPC_Boss_Mech_Hover_01";
constexpr const char* kHoverStopSound = "event:/Combat/BOSSES/GrimvelkMech/Abi_NPC_Boss_Mech_Hover_Stop";
constexpr const char* kTurboSound = "event:/Combat/BOSSES/GrimvelkMech/Abi_NPC_Boss_Mech_Dash_01";
constexpr const char* kHoverPfx = "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Hover/Bolthulker_Hover.pfx";
constexpr const char* kHeelJetsPfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Turbo_HeelJets/Bolthulker_Turbo_HeelJets.pfx";
constexpr const char* kSlamBodyPfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Hover_Slam_Body/Bolthulker_Hover_Slam_Body.pfx";
constexpr const char* kSlamGroundPfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Hover_Slam_Ground/Bolthulker_Hover_Slam_Ground.pfx";
constexpr const char* kSlamCracksPfx =
    "build://Effects/Characters/Enemies/Bolthulker/Bolthulker_Hover_Slam_Cracks/Bolthulker_Hover_Slam_Cracks.pfx";
constexpr const char* kHoverPatches = "GrimVelkMech_HoverFirePatches";
constexpr const char* kTurboPatches = "GrimVelkMech_TurboJetFirePatches";
constexpr uint32_t kAnimHoverStart = 0x4155a596;
constexpr uint32_t kAnimHoverLoop = 0x513a830c;
constexpr uint32_t kAnimHoverEnd = 0xed58cf33;
constexpr uint32_t kAnimTurboStart = 0xc6ab857d;
constexpr uint32_t kAnimTurboLoop = 0xb6a72abd;
constexpr uint32_t kAnimTurboEnd = 0x5a485da4;
constexpr uint32_t kAddTarget = 0x54948bc0;   // AB_AddTargetToSelection
constexpr uint32_t kModifyInt = hashFnv1a("AB_ModifyInt");
constexpr uint32_t kModifyFloat = 0x1d23b8b5; // AB_ModifyFloat
// The counter that conditionalSteps sets to the step count when its stop test holds.
constexpr uint32_t kStepVariable = 0xec0c35c4; // "i"
constexpr uint32_t kHoverVariable = 0x1293b146;
constexpr uint32_t kArenaCenter = 0xb33ed751; // "ArenaCenter"
constexpr uint32_t kEnrageLevelEvent = 0x64e39506;
// Lifetime in seconds of the burnout's flame buff. The end of that buff destroys the actor
// carrying it, so this value also decides how long the effect actor exists.
constexpr float kFlameLife = 10.0f;
constexpr uint32_t kTeleportOut = hashFnv1a("Buff_Boss_Narrative_TeleportOut");
constexpr uint32_t kBeamColour = 0xffb3ff33;

// Used in pairs: as the lifetime of a facing step of rate 0 and as the plain wait after it. Both
// must stay equal, or the mech starts its next step while the hold still runs or stands with no
// facing order.
constexpr float kRotateHold = 0.2f;
constexpr float kRotateQueryRadius = 20.0f;

// One record each for locking and releasing, shared by the builders below, so an edit here changes
// every attack that locks the mech. The lockout buff uses block records of its own with a
// different second field.
const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// Opening half of the lock pair. A builder that starts with it closes with unlockMovementFirst or
// unlockAbilitiesFirst, which release the same two locks and differ only in order.
void lockMovementFirst(G::Timeline& list)
{
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
}

void unlockMovementFirst(G::Timeline& list)
{
    Steps::add(list, K::kLockMovement, &kUnlock);
    Steps::add(list, K::kLockAbilities, &kUnblock);
}

// Releases the same two locks as unlockMovementFirst, abilities before movement. Callers are not
// interchangeable at a glance: the spawn, death, rotate, cutter and blades release movement first,
// the other locking abilities use this order.
void unlockAbilitiesFirst(G::Timeline& list)
{
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

// A wait of the constant times the attack-time factor.
void scaledWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

// Nests a ready chain of elements as one step of the outer list. This is how warnings, hits and
// grouped steps made by other helpers are joined into an ability's timeline.
void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

// The elements of a list built by the steps, moved into a behaviour list's
// own record.
G::TimelineElementList takeElements(G::Timeline& list)
{
    // Copy the chain's ends and count, then empty the source. Without the reset two objects would
    // point at the same elements; mpCurrent is cleared as well because it would otherwise still
    // point into the chain that was given away. An empty list gives an empty chain with count 0.
    G::TimelineElementList elements;
    elements.mpFirst = list.mpFirst;
    elements.mpLast = list.mpLast;
    elements.mCount = list.mCount;
    list.mpFirst = list.mpLast = list.mpCurrent = nullptr;
    list.mCount = 0;
    return elements;
}

// A condition object placed in a list, not a test made now. The branch is decided when the list
// runs, which is why callers build the content of both outcomes up front.
G::BlockCondition* carries(const char* buff) { return BuffStackCondition::create(hashFnv1a(buff), 0, 0); }

// ---- buff terms -------------------------------------------------------------------

void raiseLevelEvent(G::BuildingBlockList& list, uint32_t event)
{
    G::CustomLevelEventParams raised;
    // The parameter takes a signed integer, so the hash is cast and keeps its 32 bits. Example:
    // 0x9d79f444 is 2642015300 unsigned and becomes -1652951996, the same bit pattern.
    raised.mEvent = G::makeIntValue(static_cast<int32_t>(event));
    raised.mActorAKind = 1; // the mech
    raised.mActorBKind = 0;
    Steps::block(list, hashFnv1a("BB_TriggerCustomLevelEvent"), &raised);
}

// Adds one operation, a trigger with its blocks, to a buff. The blocks are moved out of the
// caller's list, so a list passed here is spent and must not be filled or added again. If no
// operation could be made, the null script is skipped and the blocks are dropped with the caller's
// list.
template <class Trigger>
void addOperation(G::CBuff* buff, const Trigger& trigger, G::BuildingBlockList& blocks)
{
    if (G::BuffScript* script = Steps::operation(buff, trigger))
        script->addBlocks(std::move(blocks));
}

// One row of a variant's cooldown set: the ability's name and its new maximum cooldown in seconds.
// The name is plain text, so a misspelt one still compiles.
struct Override {
    const char* mpAbility;
    float mSeconds;
};

// While the buff lasts, the maximum cooldowns are overridden; its end
// clears the overrides again.
void appendCooldownSet(G::CBuff* buff, std::span<const Override> overrides)
{
    // The rows share one while-active operation, so the whole set comes and goes with the buff as
    // a unit.
    G::BuildingBlockList held;
    for (const Override& row : overrides) {
        G::ModifyAbilityLimitParams cooldowns = G::ModifyAbilityLimitParams::cooldowns();
        cooldowns.setAbilityName(row.mpAbility);
        cooldowns.setSeconds(row.mSeconds);
        Steps::block(held, hashFnv1a("BB_ModifyAbilityMaxCooldowns"), &cooldowns);
    }
    addOperation(buff, G::WhileActiveTrigger(), held);
}

// The interval in seconds, the text traced when it elapses and the hash of the level event raised
// with it.
struct Timer {
    float mInterval;
    const char* mpMessage;
    uint32_t mEvent;
};

// Every interval (the first a full interval after the application): the
// trace, then the level event.
void appendTimer(G::CBuff* buff, const Timer& timer)
{
    G::BuildingBlockList blocks;
    const G::TraceParams trace(timer.mpMessage);
    Steps::block(blocks, G::BB_Trace::kHash, &trace);
    raiseLevelEvent(blocks, timer.mEvent);
    // Timers on one buff run independently. With the default variant's 55 s and 25 s, the events
    // fall at 25, 50, 55, 75, 100 and 110 s after the application.
    addOperation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(timer.mInterval), 0), blocks);
}

// The level events one variant raises in answer to the three attack events, in the order burnout,
// boom beam, enrage burnout. The three fields have the same type, so swapped values compile
// without complaint.
struct Relays {
    uint32_t mBurnout;
    uint32_t mBoomBeam;
    uint32_t mEnrageBurnout;
};

// The enrage event is heard and answered by nothing; the three attack
// events each raise their level event.
void appendRelays(G::CBuff* buff, const Relays& relays)
{
    // The attacks post their event on the mech through Steps::ownerBuffEvent: buildBurnout,
    // buildBoomBeam and buildEnrageBurnout each post one, buildEnrageAbility posts the enrage
    // event. The attack therefore needs no knowledge of the variant; whichever variant buff the
    // mech carries translates the event into its own level event.
    G::BuildingBlockList none;
    addOperation(buff, G::CustomEventTrigger::fromHash(kEnrageEvent), none);
    const std::pair<uint32_t, uint32_t> pairs[] = {{kBurnoutEvent, relays.mBurnout},
                                                   {kBoomBeamEvent, relays.mBoomBeam},
                                                   {kEnrageBurnoutEvent, relays.mEnrageBurnout}};
    for (const auto& [heard, raised] : pairs) {
        // A fresh list per pair, because addOperation empties the one it is given.
        G::BuildingBlockList blocks;
        raiseLevelEvent(blocks, raised);
        addOperation(buff, G::CustomEventTrigger::fromHash(heard), blocks);
    }
}

G::PfxParams headlightEffect(const char* path, const char* joint)
{
    // The effect follows its joint without being parented to the actor. buildHeadlights uses this
    // for the lasting lights and for the flash at their end, so both sit at the same place.
    G::PfxParams effect;
    effect.setPath(path).setJoint(joint);
    effect.setFollow(true).setParentToActor(false);
    return effect;
}

// ---- slam terms --------------------------------------------------------------------

// The slam's circle records: A small, B large; C and D the same at 1.2
// times the radius, D with A's damage and impact.
enum class Circle { A, B, C, D };

// Builds one circle from two independent choices. Large (B, D) means radius 4.7 and 1.4 s,
// otherwise 1.5 and 1.0 s; wide (C, D) multiplies the radius by 1.2, giving 1.8 for C and 5.64 for
// D. Only B deals 15 and uses the explosion effect, so D is a bigger area than B with half its
// damage.
WarningIndicatorDef slamRecord(Circle which)
{
    WarningIndicatorDef def;
    const bool large = which == Circle::B || which == Circle::D;
    const bool wide = which == Circle::C || which == Circle::D;
    const float radius = large ? 4.7f : 1.5f;
    def.mRadius = G::makeFloatValue(wide ? radius * 1.2f : radius);
    def.mConeAngleIndex = 3;
    def.mDamage = G::makeFloatValue(which == Circle::B ? 15.0f : 7.5f);
    def.mDamageOptions = 0x2000;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mColourKind = 1;
    // These durations must match the waits in buildLaserSlam: the small circle hits after 1.0 x T,
    // the large one after a further 0.4 x T, together 1.4.
    def.mDuration = G::makeFloatValue(large ? 1.4f : 1.0f);
    def.mFillDelay = G::makeFloatValue(0.4f);
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mpLocator = kPunchLocator;
    def.mPfxColour = kBeamColour;
    def.mpPfxPath = which == Circle::B ? kSlamExplodePfx : kSlamImpactPfx;
    def.mpPfxJoint = kPunchLocator;
    return def;
}

// Warning and hit both derive their record from the same Circle value, so what is drawn and what
// is struck cannot drift apart as long as both go through slamRecord.
G::TimelineElementList slamWarning(Circle which)
{
    WarningIndicatorDef def = slamRecord(which);
    return WarningIndicators::spawn(def);
}

G::TimelineElementList slamHit(Circle which)
{
    return TargetQuery::fromDefinitionShort(slamRecord(which), false, &EnemyScaling::projectionScale);
}

// Hard mode or variant C take the wide record, the rest the plain one; each
// list is built from its own copy.
void slamChoice(G::Timeline& list, G::TimelineElementList (*make)(Circle), Circle plain, Circle wide)
{
    // The branches nest: hard mode is tested first, and variant C only when hard mode is absent. A
    // mech with both buffs therefore takes the wide record once, not twice. The inner branch has
    // to be complete before the outer one takes it in.
    G::Timeline hard;
    behaviorList(hard, make(wide));
    G::Timeline variantC;
    behaviorList(variantC, make(wide));
    G::Timeline otherwise;
    behaviorList(otherwise, make(plain));
    G::Timeline notHard;
    Steps::branch(notHard, carries(kVariantC), variantC, otherwise);
    Steps::branch(list, carries(kHardMode), hard, notHard);
}

// The one camera shake used by the slam, the shotgun, the boom beam and, through the same record,
// both slam impacts.
G::ShakeCameraParams shake3()
{
    G::ShakeCameraParams record;
    G::ShakePreset::apply(record, 3, false);
    record.setMode();
    return record;
}

// A facing step with a turn rate and a lifetime. The rate may be a fixed number or a callback
// value: buildRotate passes facingTurnRate so that the rate is worked out while the ability runs,
// and a fixed 0 to hold the facing still.
void facing(G::Timeline& list, const G::TypedValue32& rate, float seconds)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setRate(rate);
    record.setLifetime(seconds);
    Steps::add(list, K::kSetFacingDirection, &record);
}

// ---- attack terms ----------------------------------------------------------------------

// The animation at the attack rate R.
void animation(G::Timeline& list, uint32_t hash, uint8_t flags = 0, bool atAttackRate = true)
{
    // Speed is the attack rate unless atAttackRate is false, which plays at 1.0 for steps timed in
    // constant seconds. mFlags is assigned as a whole after the other settings, so the flags
    // argument replaces the byte rather than adding to it; loops pass 1.
    G::PlayAnimationParams record;
    record.init(hash);
    record.setSpeed(atAttackRate ? ThornKeep::attackRate() : G::makeFloatValue(1.0f));
    record.mFlags = flags;
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

// Aim (rate) at the current target, for the seconds (0: no limit).
void aim(G::Timeline& list, float rate, float seconds = 0.0f)
{
    facing(list, G::makeFloatValue(rate), seconds);
}

// Aim and commit: the facing is fixed from here on (the second option also
// snaps it where a Part sets it).
void aimAndCommit(G::Timeline& list, bool snap = false)
{
    G::FacingParams record;
    record.initWithMode(0);
    // Rate 0 is what stops the mech from tracking: the earlier aim step's rate no longer applies.
    // A target that moves after this step can leave the warned area, so moving this step later
    // shortens the time to dodge.
    record.setRate(G::makeFloatValue(0.0f));
    if (snap)
        record.setOptionB();
    record.clearOptionD();
    record.setSendCorrection();
    Steps::add(list, K::kSetFacingDirection, &record);
}

void shake(G::Timeline& list)
{
    const G::ShakeCameraParams record = shake3();
    Steps::add(list, K::kShakeCamera, &record);
}

// The same list in both branches of a test of the buff.
void either(G::Timeline& list, const char* buff, G::TimelineElementList (*make)(const WarningIndicatorDef&),
            const WarningIndicatorDef& def)
{
    // make runs twice because each branch owns its elements; one chain cannot be nested in two
    // lists.
    G::Timeline then;
    behaviorList(then, make(def));
    G::Timeline otherwise;
    behaviorList(otherwise, make(def));
    Steps::branch(list, carries(buff), then, otherwise);
}

// The three shotgun records: the first blast, the follow-ups and the third hit.
enum class Blast { First, FollowUp, Third };

WarningIndicatorDef shotgunRecord(Blast which)
{
    WarningIndicatorDef def;
    def.mConeRadius = G::makeFloatValue(which == Blast::Third ? 9.5f : 6.0f);
    def.mConeAngle = 150.0f;
    def.mConeAngleIndex = 3;
    def.mDamage = G::makeFloatValue(which == Blast::Third ? 15.0f : 10.5f);
    def.mDamageOptions = 0x400000;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mColourKind = 6;
    const float indicator = which == Blast::First ? 1.0f : (which == Blast::FollowUp ? 0.5f : 0.8f);
    def.mDuration = G::makeFloatValue(indicator);
    def.mOpacity = G::makeFloatValue(0.55f);
    def.mpLocator = which == Blast::Third ? "ShotgunBlastLocator_3rdHit" : "ShotgunBlastLocator";
    def.mbConeAtPosition = 1;
    def.mPfxColour = 0xff000000;
    return def;
}

G::TimelineElementList coneWarning(const WarningIndicatorDef& def)
{
    // The caller's record is const and is used again for the hit, so the spawner is given a copy
    // of its own.
    WarningIndicatorDef copy = def;
    return WarningIndicators::spawnCone(copy);
}

G::TimelineElementList coneHit(const WarningIndicatorDef& def)
{
    return TargetQuery::fromDefinition(def, false, &EnemyScaling::projectionScale);
}

void muzzle(G::Timeline& list)
{
    G::PfxParams effect;
    effect.setPath(kShotgunMuzzlePfx).setJoint("Flamethrower");
    effect.setFollow(true).setParentToActor(false).setKillAtEnd(false);
    Steps::playPfx(list, effect);
}

// Draws the blast. The radius is multiplied by the projection size at run time, and the Angle
// parameter has to equal the mConeAngle of shotgunRecord, or the picture would no longer match the
// cone that deals the damage.
void shotgunCone(G::Timeline& list, float radius)
{
    G::PfxParams effect;
    effect.setPath(kShotgunPfx).setJointHash("ShotgunBlastLocator_Effects");
    effect.setFollow(false);
    effect.setFloatParameter("Angle", 150.0f);
    effect.setColor(kFlameColour);
    effect.setRadius(radius);
    effect.setRadiusFactor(ThornKeep::projectionSize());
    Steps::playPfx(list, effect);
}

// One blast: its warning, 0.25 x T, the shot, the hit, the cone and the shake.
G::TimelineElementList blastStep(Blast which)
{
    // One record feeds the warning and the hit, which keeps shape and damage in step. The result
    // is a detached chain, so a caller can nest it directly or inside a branch, as blastIf does.
    const WarningIndicatorDef def = shotgunRecord(which);
    G::Timeline list;
    behaviorList(list, coneWarning(def));
    scaledWait(list, 0.25f);
    animation(list, kAnimShotgunQuickshot);
    muzzle(list);
    behaviorList(list, coneHit(def));
    shotgunCone(list, 6.0f);
    shake(list);
    return takeElements(list);
}

// The follow-up blast when the mech carries the buff; nothing otherwise.
void blastIf(G::Timeline& list, const char* buff)
{
    G::Timeline then;
    // The empty otherwise list takes no time, so a mech without the buff goes straight on. The
    // shotgun calls this twice, for variant B and for hard mode; the tests are separate, so a mech
    // with both buffs fires two extra blasts.
    behaviorList(then, blastStep(Blast::FollowUp));
    G::Timeline otherwise;
    Steps::branch(list, carries(buff), then, otherwise);
}

WarningIndicatorDef cutterRecord(bool cutting)
{
    WarningIndicatorDef def;
    def.mLineLength = G::makeFloatValue(75.0f);
    def.mLineHalfWidth = G::makeFloatValue(cutting ? 1.25f : 1.5f);
    def.mbTimeScaled = 1;
    def.mColourKind = 1;
    def.mDuration = G::makeFloatValue(cutting ? 2.0f : 1.2f);
    def.mOpacity = G::makeFloatValue(0.5f);
    def.mDamage = G::makeFloatValue(cutting ? 5.0f : 0.0f);
    def.mPfxColour = 0xff000000;
    return def;
}

// ---- burnout terms -----------------------------------------------------------------------

void windUp(G::Timeline& list)
{
    // Facing, flash, animation, sound and charge effect are grouped into one nested list shared by
    // the normal and the enraged burnout. Nothing here waits; the charge effect's 1.6 corresponds
    // to the wait held by muzzleFlame.
    G::Timeline steps;
    aimAndCommit(steps, true);
    Steps::shaderFlash(steps, ThornKeep::flash(0.35f));
    animation(steps, kAnimBurnout);
    Steps::sound3D(steps, kBurnoutSound);
    G::PfxParams charge;
    charge.setPath(kBurnoutChargePfx).setJoint("Flamethrower");
    charge.setFollow(true).setParentToActor(false).setKillAtEnd(false);
    charge.setDuration(1.6f);
    Steps::playPfx(steps, charge);
    behaviorList(list, takeElements(steps));
}

// Twenty lines from -60 to +60 degrees, all at once.
void fanWarning(G::Timeline& list)
{
    for (int i = 0; i < 20; ++i) {
        WarningIndicatorDef line;
        line.mLineLength = G::makeFloatValue(75.0f);
        line.mLineHalfWidth = G::makeFloatValue(0.35f);
        line.mbTimeScaled = 1;
        line.mColourKind = 6;
        line.mDuration = G::makeFloatValue(2.0f);
        line.mOpacity = G::makeFloatValue(0.5f);
        line.mpLocator = "ShotgunBlastLocator";
        line.mPfxColour = 0xff000000;
        // Twenty lines leave nineteen gaps: 120 / 19 = 6.3157897. Index 0 lies at -60, index 10 at
        // about 3.2 and index 19 at +60. Changing the number of lines without recomputing the step
        // shifts the right edge of the fan.
        behaviorList(list, WarningIndicators::spawnLine(line, -60.0f + float(i) * 6.3157897f));
    }
}

// The muzzle waits 1.6 x R, the animation rate (not T).
void muzzleFlame(G::Timeline& list)
{
    // This list holds the pause between the wind-up and the flame, so both burnouts must add it
    // before flameArea; otherwise the area would start to burn while the mech is still charging.
    G::Timeline steps;
    G::ValueSource wait;
    wait.setValue(G::makeFloatValue(1.6f));
    wait.setFactor(ThornKeep::attackRate());
    Steps::add(steps, K::kTime, &wait);
    G::PfxParams muzzle;
    muzzle.setPath(kBurnoutMuzzlePfx).setJointHash("BurnoutLocator_Effects");
    muzzle.setFollow(true).setKillAtEnd(false);
    Steps::playPfx(steps, muzzle);
    behaviorList(list, takeElements(steps));
}

// The flame effects actor at the gun locator, facing like the mech, with
// the flame area on it for 10 s.
void flameArea(G::Timeline& list)
{
    // Only the locator is set in this record: it says where the effect actor is placed. The actor
    // has to be created before the buff step, since that step is addressed to the selection and
    // needs the actor to be there. The flame is tied to that actor, so it stays in place when the
    // mech turns.
    WarningIndicatorDef origin;
    origin.mpLocator = "ShotgunBlastLocator";
    list.append(WarningIndicators::createEffectActor(origin, G::makeFloatValue(0.0f), false));
    G::ApplyBuffParams area("Buff_Boss_GrimVelkMech_BurnoutIntervalCheck");
    area.mTarget = G::kTargetsSelection;
    area.mDuration = G::makeFloatValue(kFlameLife);
    Steps::add(list, K::kApplyBuff, &area);
}

// Queues the normal burnout as the second half of the enraged one, with the same settings as
// queueForced: forced, at the nearest actor within 100, or at the point ahead when there is none.
void queueBurnout(G::Timeline& list)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a("GrimVelkMech_Burnout");
    queue.mFlags[1] = 1; // forced
    queue.mFlags[4] = 1;
    queue.mFlags[5] = 1; // the nearest actor within 100
    queue.mFallback = 1; // else the point ahead
    queue.mRange = G::makeFloatValue(100.0f);
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::add(list, G::AB_QueueAbility::kHash, &queue);
}

// ---- boom beam and blade terms ------------------------------------------------------------

WarningIndicatorDef boomRecord()
{
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(15.0f);
    def.mFillDelay = G::makeFloatValue(0.2f);
    def.mDamage = G::makeFloatValue(30.0f);
    def.mDamageOptions = 0x2000000;
    def.mColourKind = 1;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mDuration = G::makeFloatValue(2.8f);
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mpLocator = "BoomBeamLocator";
    def.mPfxColour = kBeamColour;
    def.mpPfxPath = kBoomExplodePfx;
    def.mpPfxJoint = "BoomBeamLocator";
    return def;
}

G::TimelineElementList circleWarning(const WarningIndicatorDef& def)
{
    WarningIndicatorDef copy = def;
    return WarningIndicators::spawn(copy);
}

G::TimelineElementList circleHit(const WarningIndicatorDef& def)
{
    return TargetQuery::fromDefinitionShort(def, false, &EnemyScaling::projectionScale);
}

// buildBouncingBlades uses this cone for warnings only. The damage a player takes comes from the
// blades themselves, set in buildBladeShot, so editing mDamage here does not change how hard a
// blade hits.
WarningIndicatorDef bladeCone()
{
    WarningIndicatorDef def;
    def.mConeRadius = G::makeFloatValue(12.5f);
    def.mConeAngle = 120.0f;
    def.mConeAngleIndex = 2;
    def.mDamage = G::makeFloatValue(7.5f);
    def.mDamageOptions = 0x800000;
    def.mColourKind = 1;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mDuration = G::makeFloatValue(0.5f);
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mpLocator = "ShotgunBlastLocator";
    def.mbConeAtPosition = 1;
    def.mPfxColour = 0xff000000;
    return def;
}

void bladeThrow(G::Timeline& list, bool withEvent)
{
    animation(list, kAnimBladesLoop);
    // Only the regular throws raise the level event; extraBlade passes false, so listeners count
    // four per volley whatever buffs the mech has.
    if (withEvent)
        Steps::levelEvent(list, hashFnv1a("GrimVelkMech_BouncingBlades_Shoot"));
    G::ShootProjectileParams shoot(hashFnv1a(kBladeShot), hashFnv1a("Shot_Default"));
    shoot.aimAlongFacing();
    G::TypedValue32 spread;
    // The angle offset is a callback rather than a number, so bladeSpread is asked when a blade is
    // thrown and the blades scatter. A value drawn here, while the list is built, would be the
    // same for every run of that step.
    spread.setCallback(&bladeSpread);
    shoot.setAngleOffsets(spread, G::makeFloatValue(0.0f));
    Steps::add(list, K::kShootProjectile, &shoot);
    G::PfxParams muzzle;
    muzzle.setPath(kBladesMuzzlePfx).setAttachOrigin();
    muzzle.setFollow(true);
    Steps::playPfx(list, muzzle);
}

// The extra blade of hard mode or variant A; nothing without the buff.
void extraBlade(G::Timeline& list, const char* buff)
{
    // Hard mode and variant A are tested by separate calls, so a volley has 4 blades, 5 with one
    // of the buffs and 6 with both. Over three volleys that is 12, 15 or 18. The 0.1 x T wait is
    // inside the branch, so a mech without the buff loses no time.
    G::Timeline then;
    bladeThrow(then, false);
    scaledWait(then, 0.1f);
    G::Timeline otherwise;
    Steps::branch(list, carries(buff), then, otherwise);
}

// 0.1 x T between throws in hard mode or variant A, else 0.16 x T.
void throwGap(G::Timeline& list)
{
    // The same nesting as in slamChoice. Four gaps make 0.64 x T plain and 0.4 x T in hard mode or
    // variant A, so with one extra blade and its wait the faster volley still ends sooner, after
    // 0.5 x T.
    G::Timeline hard;
    scaledWait(hard, 0.1f);
    G::Timeline variantA;
    scaledWait(variantA, 0.1f);
    G::Timeline plain;
    scaledWait(plain, 0.16f);
    G::Timeline notHard;
    Steps::branch(notHard, carries("Buff_Boss_GrimVelkMech_Variant_A"), variantA, plain);
    Steps::branch(list, carries(kHardMode), hard, notHard);
}

// ---- movement terms ------------------------------------------------------------------------

// One step along the mech's ground facing, stopping at walls.
void stepMove(G::Timeline& list, float distance, float seconds)
{
    G::DashParams step;
    step.setDirectionCallback(&G::AbilityDirections::ownerGroundFacing, distance).setDuration(seconds);
    Steps::add(list, K::kDash, &step);
}

// Sets the counter to a given value; conditionalSteps uses it in the branch taken when the stop
// test holds.
void setStepCount(G::Timeline& list, int32_t value)
{
    G::AbilityModifyVariableParams modify(kStepVariable);
    modify.set(G::makeIntValue(value));
    Steps::add(list, kModifyInt, &modify);
}

// The glide step of the hover: 0.5 over 0.1 s, 0.1 x T, the float lowered.
void glideStep(G::Timeline& list)
{
    stepMove(list, 0.5f, 0.1f);
    scaledWait(list, 0.1f);
    G::AbilityModifyVariableParams lower(kHoverVariable);
    // Lowering is an addition of a negative amount: ten steps lower the variable by 1.0 in total.
    lower.add(G::makeFloatValue(-0.1f));
    Steps::add(list, kModifyFloat, &lower);
}

// The turbo jet's step is three times as long as the hover's in the same 0.1 s: ten of them cover
// at most 15.
void dashStep(G::Timeline& list)
{
    stepMove(list, 1.5f, 0.1f);
    scaledWait(list, 0.1f);
}

// Count steps, each skipped (the counter set to the count) once the test
// holds, else the step.
void conditionalSteps(G::Timeline& list, int32_t count, bool (*reached)(G::TimelineContext&),
                      void (*step)(G::Timeline&))
{
    // The loop is unrolled: it adds count separate branches, and each asks the test again when it
    // is reached. Steps whose test holds contain no wait, so the remainder passes at once. If the
    // target moves off again and the test turns false, the later steps do move the mech.
    for (int32_t i = 0; i < count; ++i) {
        G::Timeline done;
        setStepCount(done, count);
        G::Timeline moving;
        step(moving);
        Steps::branch(list, FunctionCondition::create(reached), done, moving);
    }
}

// The movement attacks' opening: lock, the start event, the target
// selected, stance and engagement for the ability, the lift-off.
void movementOpening(G::Timeline& list, const char* startEvent, uint32_t start, const char* sound, uint32_t loop,
                     float loopRate, const char* patches)
{
    lockMovementFirst(list);
    Steps::levelEvent(list, hashFnv1a(startEvent));
    // The stop tests measure to the first selected actor. Without this step the selection could be
    // empty, the tests would stay false and the mech would run through every conditional step.
    Steps::add(list, kAddTarget, nullptr);
    Steps::applyBuff(list, "Buff_IncreaseStance", -1.0f, true);
    Steps::applyBuff(list, "Buff_Engaged", -1.0f, true);
    {
        // A quick turn toward the target while the lift-off plays; the facing step after the loop
        // animation then replaces this rate with the caller's loopRate.
        G::FacingParams record;
        record.initWithMode(0);
        record.setRate(G::makeFloatValue(100.0f));
        record.clearOptionD();
        Steps::add(list, K::kSetFacingDirection, &record);
    }
    animation(list, start);
    Steps::sound3D(list, sound);
    scaledWait(list, 0.7f);
    animation(list, loop, 1);
    aim(list, loopRate);
    Steps::applyBuff(list, patches);
}

// The stop test for the steps: true when the mech is close enough or has gone past the target. The
// distance is measured in three dimensions; the angle is that between the mech's facing and the
// target. Turbo jet passes 4 and 90, so a target 3 away stops it, and one 10 away stops it only
// when it lies more than 90 degrees off the facing. A missing actor counts as not reached.
bool firstSelectedReached(G::TimelineContext& context, float distance, float angle)
{
    if (context.getSelectedCount() == 0)
        return false;
    const G::CActor* owner = context.getOwnerActor();
    const G::CActor* first = context.getSelectedActor(0);
    if (!owner || !first)
        return false;
    const Vector3 p = owner->getPosition();
    const Vector3 q = first->getPosition();
    const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= distance)
        return true;
    return bearingOf(p, owner->getForward(), q).mAngle > angle;
}

// Hover's landing circle, centred on the mech's ground locator. The radius 5.0 is also given to
// the ground effects in buildHover, and 0.9 is the wait between its warning and its hit.
WarningIndicatorDef hoverSlamRecord()
{
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(5.0f);
    def.mConeAngleIndex = 3;
    def.mDamage = G::makeFloatValue(7.5f);
    def.mDamageOptions = 0x2000;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mColourKind = 6;
    def.mDuration = G::makeFloatValue(0.9f);
    def.mFillDelay = G::makeFloatValue(0.0f);
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mpLocator = "CenterGround";
    def.mbKeepBearer = 1;
    def.mPfxColour = 0xff000000;
    return def;
}

// ---- decision terms ------------------------------------------------------------------------

// A "*GenericEffectsLocator*" at the level's arena centre, on the mech's
// team, in the ability's selection: what the distance tests measure to.
void centreMarker(G::Timeline& list)
{
    G::AbilitySpawnActorParams marker;
    marker.setActor(AreaEffects::kGenericEffectActor, AreaEffects::kEffectActorDefinition);
    marker.spawnAtLocator(kArenaCenter);
    marker.inheritTeam();
    marker.addToActorSet();
    Steps::add(list, hashFnv1a("AB_SpawnActor"), &marker);
}

// AB_DestroyActor 2: every selected actor.
void destroySelection(G::Timeline& list)
{
    const int32_t selected = 2;
    Steps::add(list, K::kDestroyActor, &selected);
}

// Hands over to another ability of the table by the hash of its name. Being forced is what
// distinguishes it from the rotate follow-up and the slam queued by the turbo jet, which leave
// that flag unset.
void queueForced(G::Timeline& list, const char* ability)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(ability);
    queue.mFlags[1] = 1; // forced
    queue.mFlags[4] = 1;
    queue.mFlags[5] = 1; // the nearest actor within 100
    queue.mFallback = 1;
    queue.mRange = G::makeFloatValue(100.0f);
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::add(list, G::AB_QueueAbility::kHash, &queue);
}

// The first selected actor's distance from the owner; none with an empty
// selection.
std::optional<float> selectionDistance(G::TimelineContext& context)
{
    if (context.getSelectedCount() == 0)
        return std::nullopt;
    const G::CActor* owner = context.getOwnerActor();
    const G::CActor* first = context.getSelectedActor(0);
    if (!owner || !first)
        return std::nullopt;
    const Vector3 p = owner->getPosition();
    const Vector3 q = first->getPosition();
    const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Angle and side from the mech to the ability's target. It is read afresh at every call, so two
// callbacks in one ability can see different angles when the target moves between them. With no
// ability, owner or target there is no bearing, and each caller picks its own default.
std::optional<Bearing> targetBearing(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    const G::CActor* target = context.mpAbility ? context.mpAbility->getTargetActor() : nullptr;
    if (!owner || !target)
        return std::nullopt;
    return bearingOf(owner->getPosition(), owner->getForward(), target->getPosition());
}

} // namespace

// ---- callbacks ----------------------------------------------------------------------

Bearing bearingOf(const Vector3& position, const Vector3& facing, const Vector3& target)
{
    Vector3 f = facing;
    const float squared = f.x * f.x + f.y * f.y + f.z * f.z;
    const float length = std::sqrt(squared);
    // A facing shorter than 0.01 has no usable direction and would divide by almost zero, so +x
    // stands in for it.
    if (squared < 1e-4f || length < 1.1920929e-7f)
        f = {1.0f, 0.0f, 0.0f};
    else
        f = {f.x / length, f.y / length, f.z / length};
    const Vector3 d{target.x - position.x, target.y - position.y, target.z - position.z};
    const float dLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // With the target at the mech's own position there is no direction to it; the cosine stays 0
    // and the angle comes out as 90 degrees.
    float cosine = 0.0f;
    if (dLength > 1.1920929e-7f)
        cosine = std::clamp((f.x * d.x + f.y * d.y + f.z * d.z) / dLength, -1.0f, 1.0f);
    Bearing bearing;
    bearing.mAngle = 57.295776f * std::acos(cosine);
    // The vertical part of the cross product of facing and offset: d.x * f.z - d.z * f.x, the
    // subtraction being hidden in position.z - target.z.
    bearing.mSide = d.x * f.z + (position.z - target.z) * f.x;
    return bearing;
}

// Handed to the release steps at the end of buildDeath as their condition.
bool ownerHasTeleportOut(G::TimelineContext& context)
{
    return G::hasBuffStacks(context.getOwnerActor(), kTeleportOut, 0);
}

// The test that decides whether a turn is needed. An angle exactly at kFacingArc counts as
// outside, and a missing target gives false, so no turn is started toward nothing.
bool targetOutsideFacingArc(G::TimelineContext& context)
{
    const std::optional<Bearing> bearing = targetBearing(context);
    return bearing && bearing->mAngle >= kFacingArc;
}

// Degrees per second needed to close the whole angle in kTurnTime. Because buildRotate and
// buildEnrageBurnout use kTurnTime as the step's lifetime and as the wait, the turn ends on the
// target: twice the angle gives twice the rate, not a longer turn. Without a target the rate is 0.
G::ValueWord facingTurnRate(G::TimelineContext& context)
{
    const std::optional<Bearing> bearing = targetBearing(context);
    return G::ValueWord::ofFloat(bearing ? bearing->mAngle / kTurnTime : 0.0f);
}

// Chooses the turn animation by angle and side when the animation step runs, and returns its hash
// as raw bits in the value word. A target exactly ahead or behind has side 0 and is treated as not
// on the positive side. Without a target the left 90 degree turn is played.
G::ValueWord rotateAnimationForTarget(G::TimelineContext& context)
{
    const std::optional<Bearing> bearing = targetBearing(context);
    const uint32_t animation = bearing ? Ruzz::rotateAnimationFor(bearing->mAngle, bearing->mSide > 0.0f)
                                       : hashFnv1a("rotate_left_90");
    return G::ValueWord{animation, 0};
}

// Common ending of the attacks: if the target has left the facing arc, the rotate is queued so the
// next attack starts facing it. Callers place it before the final unlock, so the follow-up is in
// the queue when the mech may act again. The otherwise list stays empty.
void appendRotateFollowUp(G::Timeline& list)
{
    G::Timeline then;
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(kRotate);
    queue.mFlags[4] = 1; // the query picks the target...
    queue.mFlags[5] = 1; // ...the nearest actor in range
    queue.mFallback = 2; // none found: nothing is queued
    queue.mRange = G::makeFloatValue(kRotateQueryRadius);
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::add(then, G::AB_QueueAbility::kHash, &queue);
    G::Timeline otherwise;
    Steps::branch(list, FunctionCondition::create(&targetOutsideFacingArc), then, otherwise);
}

// ---- state buffs ----------------------------------------------------------------------

void buildArmor(G::CBuff* buff)
{
    G::PreDamageTrigger taken;
    taken.mFilter.mbVictimIsBearer = 1;
    ModifyValueParams reduction;
    reduction.clear();
    reduction.setOp3(G::makeFloatValue(0.75f));
    Steps::block(Steps::operation(buff, taken), hashFnv1a("BB_ModifyDamageInstance"), &reduction);
}

// The only variant without a cooldown set: it leaves the abilities' own cooldowns in force and
// contributes just timers and relays.
void buildVariantDefault(G::CBuff* buff)
{
    appendTimer(buff, {55.0f, "GrimVelkMech Default Interval", 0x9d79f444});
    appendTimer(buff, {25.0f, "GrimVelkMech Default Interval 2", 0x5cfbd5c2});
    appendRelays(buff, {0x47561080, 0x82ea23c9, 0xcf424b57});
}

// Sets cooldowns of 10 s for the blades and 25 s for the boom-beam decision. The 999 s rows, more
// than sixteen minutes, in practice take the shotgun and the burnout decision out of rotation
// after a use. The burnout is steered through its Will ability, which in turn queues the attack
// itself.
void buildVariantA(G::CBuff* buff)
{
    const Override set[] = {{"GrimVelkMech_ShotgunBlast", 999.0f},
                            {"GrimVelkMech_BouncingBlades", 10.0f},
                            {"GrimVelkMech_WillBurnout", 999.0f},
                            {"GrimVelkMech_WillBoomBeam", 25.0f}};
    appendCooldownSet(buff, set);
    appendTimer(buff, {70.0f, "GrimVelkMech VarA Interval", 0x4e1d6835});
    appendTimer(buff, {15.0f, "GrimVelkMech VarA Interval 2", 0xff4ac305});
    appendRelays(buff, {0x09d3b8cb, 0x215bc358, 0xbbdd0326});
}

// The counterpart to variant A: the shotgun comes back every 10 s and the burnout decision every
// 25 s, while the cutter and the boom-beam decision are set to 999 s. This variant also adds a
// follow-up blast in buildShotgunBlast.
void buildVariantB(G::CBuff* buff)
{
    const Override set[] = {{"GrimVelkMech_PrecisionCutter", 999.0f},
                            {"GrimVelkMech_ShotgunBlast", 10.0f},
                            {"GrimVelkMech_WillBurnout", 25.0f},
                            {"GrimVelkMech_WillBoomBeam", 999.0f}};
    appendCooldownSet(buff, set);
    appendTimer(buff, {35.0f, "GrimVelkMech VarB Interval", 0x3d5e4a82});
    appendTimer(buff, {45.0f, "GrimVelkMech VarB Interval 2", 0x4b6f9310});
    appendRelays(buff, {0x25c78c16, 0x5a74732b, 0xfccadfb5});
}

// Sets the cutter to 10 s and the boom-beam decision to 25 s, with the blades and the burnout
// decision at 999 s. It runs one timer where the other variants have two, and it switches the
// laser slam to its wide circles.
void buildVariantC(G::CBuff* buff)
{
    const Override set[] = {{"GrimVelkMech_PrecisionCutter", 10.0f},
                            {"GrimVelkMech_BouncingBlades", 999.0f},
                            {"GrimVelkMech_WillBurnout", 999.0f},
                            {"GrimVelkMech_WillBoomBeam", 25.0f}};
    appendCooldownSet(buff, set);
    appendTimer(buff, {15.0f, "GrimVelkMech VarC Interval 2", 0x6bb494cf});
    // The burnout and the boom beam raise the same level event here.
    appendRelays(buff, {0xd9dda506, 0xd9dda506, 0xc41aac48});
}

// Brings both decisions to 30 s and adds changes to health and damage on top of timers and relays.
// The attacks also test this buff directly: wide slam circles, an extra shotgun blast, an extra
// blade per volley and shorter gaps between throws.
void buildHardMode(G::CBuff* buff)
{
    const Override set[] = {{"GrimVelkMech_WillBurnout", 30.0f}, {"GrimVelkMech_WillBoomBeam", 30.0f}};
    appendCooldownSet(buff, set);
    appendTimer(buff, {55.0f, "GrimVelkMech VarC Interval", 0x4dc02f2a});
    appendTimer(buff, {25.0f, "GrimVelkMech VarC Interval 2", 0x7d8a22c8});
    BossBuffs::appendMaximumHealth(buff, 0.5f);
    BossBuffs::appendRefill(buff);
    BossBuffs::appendDamageShare(buff, 1.0f);
    appendRelays(buff, {0x2cffd81e, 0x1c894223, 0x83ee333d});
}

// Starts the looping intro pose once, when the buff is applied. There is no end operation, so
// removing the buff does not stop the pose; another animation, such as the one in
// buildPlayIntroEnd, has to take over.
void buildPlayIntroLoop(G::CBuff* buff)
{
    G::PlayAnimationParams record;
    record.init(kAnimIntroLoop);
    record.setFlag0(); // looping
    Steps::block(Steps::operation(buff, G::OnApplyTrigger()), hashFnv1a("BB_PlayAnimation"), &record);
}

void buildAbilityLockout(G::CBuff* buff)
{
    // Movement is locked, turning stays free.
    const G::LockMovementBlockParams lock{1, 1};
    const G::LockMovementBlockParams release{0, 1};
    const G::LockAbilitiesBlockParams block{1};
    const G::LockAbilitiesBlockParams unblock{0};
    // The locks set on application are undone by the end operation, whichever way the buff ends.
    // Keep the two lists mirrored: a lock added to the first without a release in the second would
    // outlast the buff.
    G::BuildingBlockList start;
    Steps::block(start, hashFnv1a("BB_LockMovement"), &lock);
    Steps::block(start, hashFnv1a("BB_LockAbilities"), &block);
    addOperation(buff, G::OnApplyTrigger(), start);
    G::BuildingBlockList end;
    Steps::block(end, hashFnv1a("BB_LockMovement"), &release);
    Steps::block(end, hashFnv1a("BB_LockAbilities"), &unblock);
    addOperation(buff, G::OnEndTrigger(), end);
}

// On application it starts the intro sound, puts the headlights buff on the bearer and plays the
// closing intro animation. The headlights burn from here until buildDeath cancels them.
void buildPlayIntroEnd(G::CBuff* buff)
{
    G::BuildingBlockList blocks;
    G::SoundParams sound;
    sound.setFMODEventPath(kIntroSequence);
    Steps::block(blocks, PresentationKind::kBuffSound3D, &sound);
    const G::ApplyBuffParams lights = Steps::bearerApply(hashFnv1a(kHeadlights));
    Steps::block(blocks, G::BB_ApplyBuff::kHash, &lights);
    G::PlayAnimationParams record;
    record.init(kAnimIntroEnd);
    Steps::block(blocks, hashFnv1a("BB_PlayAnimation"), &record);
    addOperation(buff, G::OnApplyTrigger(), blocks);
}

// Passes six further buff names to the shared builder of the persistent set; the hit reaction
// among them is the mech's own.
void buildPersistent(G::CBuff* buff)
{
    static constexpr const char* kOthers[] = {"Buff_Standard_HitReaction",          "Buff_Boss",
                                              "Buff_Boss_HitReaction_GrimVelkMech", "Buff_ActorScaling_Radar",
                                              "Buff_Currency_GrantOnDeath",         "Buff_EnemyActor"};
    BossBuffs::appendPersistentSet(buff, 72, kOthers);
}

void buildHeadlights(G::CBuff* buff)
{
    // Lights, pilot flame and engine smoke share the while-active operation and so disappear
    // together with the buff.
    G::BuildingBlockList held;
    G::PfxParams headlights = headlightEffect(kHeadlightsPfx, "spine_top");
    headlights.setColorFloat(1.0f, 0.7f, 0.2f);
    Steps::pfx(held, headlights);
    Steps::pfx(held, headlightEffect(kPilotLightPfx, "lowerarm_l"));
    Steps::pfx(held, headlightEffect(kEngineSmokePfx, "back"));
    addOperation(buff, G::WhileActiveTrigger(), held);

    G::BuildingBlockList end;
    G::PfxParams flash = headlightEffect(kHeadlightsDeathPfx, "spine_top");
    // The flash is started as the buff goes away, so it has a duration of its own, 4 s, and is not
    // killed at the end. It repeats the headlights' joint and colour. Any end of the buff triggers
    // it, not only death.
    flash.setDuration(4.0f);
    flash.setColorFloat(1.0f, 0.7f, 0.2f);
    flash.setKillAtEnd(false);
    Steps::pfx(end, flash);
    addOperation(buff, G::OnEndTrigger(), end);
}

// ---- spawn, intro, death, hit reaction -------------------------------------------------

void buildSpawn(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockMovementFirst(list);
    Steps::add(list, K::kResetDeathSink, nullptr);
    Steps::applyBuff(list, "Buff_IncreaseStance", -1.0f, true);
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Intangibility"), -1.0f, true, kSpawnIntangibilityKey, 0});
    Steps::applyBuff(list, "Buff_HidePlaque", -1.0f, true);
    Steps::playAnimation(list, kAnimSpawn);
    Steps::wait(list, 1.3f);
    unlockMovementFirst(list);
}

// Holds the mech still for 4.5 s and does nothing else; sound and animation of the intro come from
// the two PlayIntro buffs.
void buildIntro(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockMovementFirst(list);
    Steps::wait(list, 4.5f);
    unlockAbilitiesFirst(list);
}

// Builds the death. Unlike at spawn, the intangibility is applied with false and so is not bound
// to this ability. The defeated event goes out near the start, before the animation, so listeners
// react 2.6 s or more ahead of the release.
void buildDeath(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockMovementFirst(list);
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Intangibility"), -1.0f, false, kDeathIntangibilityKey, 0});
    Steps::applyBuff(list, "Buff_HidePlaque");
    Steps::levelEvent(list, kDefeatedEvent);
    Steps::applyBuff(list, "Buff_OverrideCamera", -1.0f, true);
    Steps::playAnimation(list, kAnimDeath);
    Steps::sound3D(list, kDeathSound);
    G::PfxParams wreck;
    wreck.setPath(kDeathPfx).setJoint("spine_top");
    wreck.setFollow(true).setParentToActor(true).setKillAtEnd(false);
    wreck.setDuration(-1.0f);
    Steps::playPfx(list, wreck);
    // Its end plays the headlights' death flash.
    Steps::cancelBuff(list, hashFnv1a(kHeadlights));
    // Time for the wreck to be seen. The camera override is lifted only afterwards and before the
    // release steps; it is also bound to the ability, so an early end does not leave it behind.
    Steps::wait(list, 2.6f);
    Steps::cancelBuff(list, hashFnv1a("Buff_OverrideCamera"));
    BossDeath::appendRelease(list, &ownerHasTeleportOut, 1.0f);
    unlockMovementFirst(list);
}

void buildHitReaction(G::CAbility* ability)
{
    if (ability)
        Steps::shakeMesh(ability->mTimeline, 0.4f, 0.1f, 39.0f);
}

// ---- rotate and laser slam -------------------------------------------------------------

void buildRotate(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    facing(list, G::makeFloatValue(0.0f), kRotateHold);
    {
        G::PlayAnimationParams record;
        G::TypedValue32 name;
        name.setCallback(&rotateAnimationForTarget);
        record.init(name);
        record.setSpeed(G::makeFloatValue(1.0f));
        Steps::add(list, PresentationKind::kPlayAnimation, &record);
    }
    Steps::wait(list, kRotateHold);
    {
        G::TypedValue32 rate;
        rate.setCallback(&facingTurnRate);
        // The rate is read after the first hold, so it uses the angle the target has by then,
        // which may differ from the one the animation was chosen by.
        facing(list, rate, kTurnTime);
    }
    Steps::wait(list, kTurnTime);
    facing(list, G::makeFloatValue(0.0f), kRotateHold);
    Steps::wait(list, kRotateHold);
    unlockMovementFirst(list);
}

// Builds the slam: two circles at the same locator, warned together and struck one after the
// other. The small one hits 1.0 x T after the warnings and the large one 0.4 x T later. A target
// hit by both takes 7.5 + 15 in the plain form and 7.5 + 7.5 in the wide form, before scaling.
void buildLaserSlam(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockMovementFirst(list);
    Steps::levelEvent(list, kLaserSlamStartEvent);
    // The turbo jet and others may lead into this attack, so the mesh is made visible before the
    // aim begins. Cancelling by name works without a record of who applied the buff.
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    {
        G::FacingParams aim;
        aim.initWithMode(0);
        Steps::add(list, K::kSetFacingDirection, &aim);
    }
    // The mech turns toward the target during this plain 0.2 s; it is the only tracking the slam
    // has before the facing is committed.
    Steps::wait(list, 0.2f);
    // Aim and commit: the facing holds for the rest of the slam. (The first
    // option would turn the facing around, away from the target; the commit
    // is the one every other attack of the mech uses.)
    aimAndCommit(list);
    const G::TypedValue32 rate = ThornKeep::attackRate();
    {
        G::PlayAnimationParams record;
        record.init(kAnimLaserSlam);
        record.setSpeed(rate);
        Steps::add(list, PresentationKind::kPlayAnimation, &record);
    }
    Steps::sound3D(list, kSlamSound);
    {
        G::PfxParams charge;
        charge.setPath(kSlamChargePfx).setJoint("nibbot_r");
        charge.setFollow(true).setParentToActor(false).setKillAtEnd(false);
        charge.setDuration(2.5f);
        charge.setSpeed(rate);
        charge.setColor(kBeamColour);
        charge.setSortValue(11);
        Steps::playPfx(list, charge);
    }
    // Both warnings are placed before the first wait. Their durations, 1.0 and 1.4, differ so that
    // each runs out at its own hit.
    slamChoice(list, &slamWarning, Circle::A, Circle::C);
    slamChoice(list, &slamWarning, Circle::B, Circle::D);
    scaledWait(list, 1.0f);
    slamChoice(list, &slamHit, Circle::A, Circle::C);
    const G::ShakeCameraParams shake = shake3();
    Steps::add(list, K::kShakeCamera, &shake);
    scaledWait(list, 0.4f);
    slamChoice(list, &slamHit, Circle::B, Circle::D);
    Steps::add(list, K::kShakeCamera, &shake);
    Steps::levelEvent(list, kLaserSlamEndEvent);
    scaledWait(list, 0.6f);
    appendRotateFollowUp(list);
    unlockAbilitiesFirst(list);
}

// ---- shotgun blast and precision cutter -------------------------------------------------

void buildShotgunBlast(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    const WarningIndicatorDef first = shotgunRecord(Blast::First);
    const WarningIndicatorDef third = shotgunRecord(Blast::Third);
    lockMovementFirst(list);
    aim(list, 135.0f);
    animation(list, kAnimShotgunIntro);
    Steps::sound3D(list, kShotgunSound);
    {
        G::PfxParams charge;
        charge.setPath(kShotgunChargePfx).setJoint("Flamethrower");
        charge.setFollow(true).setParentToActor(false).setKillAtEnd(true);
        charge.setDuration(3.0f);
        Steps::playPfx(list, charge);
    }
    // Hard mode changes nothing here: both branches show the same warning.
    either(list, kHardMode, &coneWarning, first);
    // The first warning lasts 1.0, split into 0.25 of tracking and 0.75 of fixed facing. At 135
    // degrees per second and T = 1 the mech can still turn the shown cone by about 34 degrees.
    // Moving time between the two waits changes the dodge window but must keep the sum at 1.0.
    scaledWait(list, 0.25f);
    aimAndCommit(list);
    scaledWait(list, 0.75f);
    animation(list, kAnimShotgunQuickshot);
    muzzle(list);
    behaviorList(list, coneHit(first));
    shotgunCone(list, 6.0f);
    shake(list);
    behaviorList(list, blastStep(Blast::FollowUp));
    blastIf(list, "Buff_Boss_GrimVelkMech_Variant_B");
    blastIf(list, kHardMode);
    animation(list, kAnimShotgunWindUp);
    // Tracking resumes for the last hit and is ended by the commit after 0.7 x T. Only then is the
    // third warning shown, so its cone does not swing with the mech; the 0.8 x T after it equals
    // the warning's duration.
    aim(list, 135.0f, 0.8f);
    scaledWait(list, 0.7f);
    aimAndCommit(list);
    either(list, kHardMode, &coneWarning, third);
    scaledWait(list, 0.8f);
    muzzle(list);
    either(list, kHardMode, &coneHit, third);
    // 9.5 is the cone radius of the third record, the larger reach of this hit.
    shotgunCone(list, 9.5f);
    shake(list);
    animation(list, kAnimShotgunEnd);
    scaledWait(list, 0.75f);
    appendRotateFollowUp(list);
    unlockAbilitiesFirst(list);
    Steps::add(list, kMarkFinished, nullptr);
}

// Builds the cutter: a fixed aiming line for 1.2 x T, then a beam sweeping nearly full circle
// around the mech. The facing is committed before the aiming line appears, so the line shows where
// the sweep is based. Its animations play at speed 1 and not at the attack rate, as the beam is
// measured in constant seconds.
void buildPrecisionCutter(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockMovementFirst(list);
    {
        G::PfxParams charge;
        charge.setPath(kCutterChargePfx).setJoint("Nibbot");
        charge.setColor(kBeamColour);
        charge.setDuration(kBeamTime + 1.2f);
        Steps::playPfx(list, charge);
    }
    aimAndCommit(list);
    animation(list, kAnimCutterStart, 0, false);
    Steps::sound3D(list, kCutterSound);
    {
        WarningIndicatorDef aimLine = cutterRecord(false);
        behaviorList(list, WarningIndicators::spawnLine(aimLine, 0.0f));
    }
    scaledWait(list, 1.2f);
    animation(list, kAnimCutterLoop, 1, false);
    // Armour and beam effect start together and last kBeamTime. The sweep follows without a wait
    // between them, so the damage stays inside both.
    Steps::applyBuff(list, kArmor, kBeamTime);
    {
        G::PfxParams beam;
        beam.setPath(kCutterBeamPfx).setJoint("Nibbot");
        beam.setColor(kBeamColour);
        beam.setFollow(true).setKillAtEnd(true);
        beam.setDuration(kBeamTime);
        beam.setRadius(15.0f);
        beam.setRadiusFactor(ThornKeep::projectionSize());
        Steps::playPfx(list, beam);
    }
    {
        // 36 cuts of 5 over 335 degrees, 3.54654 s in all, no per-cut warning.
        WarningIndicatorDef cutting = cutterRecord(true);
        // 335 degrees in 3.54654 s is about 94 degrees per second. The beam effect outlasts the
        // sweep by 3.7332 - 3.54654 = 0.18666 s.
        behaviorList(list, WarningIndicators::sweepLines(cutting, 36, false, 335.0f, 3.54654f));
    }
    animation(list, kAnimCutterEnd, 0, false);
    scaledWait(list, 2.4f);
    appendRotateFollowUp(list);
    unlockMovementFirst(list);
}

// ---- burnout family -----------------------------------------------------------------------

void burnoutConeFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* buff = context.buff();
    G::CActor* bearer = buff ? buff->getBearer() : nullptr;
    if (!bearer)
        return;
    burnoutConeFilterFor(bearer, query);
}

// The search for burn victims, centred on the bearer, which is the effect actor and not the mech.
// The circle of 30 matches the radius of the flame effect in buildBurnoutIntervalCheck, so change
// both together. Actors carrying the do-not-target marker are left out.
void burnoutConeFilterFor(G::CActor* bearer, G::ActorQuery& query)
{
    query.setTeamRelations(true, true, false, bearer);
    query.setCircle(bearer->getPosition(), 30.0f);
    query.addExcludedBuff(hashFnv1a("Buff_Marker_DoNotTarget"), false);
    const Vector3 f = bearer->getForward();
    // The same test for a degenerate facing as in bearingOf, with +x as the fallback. The height
    // counts in the length but is not passed on, so a tilted facing yields a ground direction
    // shorter than 1.
    const float squared = f.x * f.x + f.y * f.y + f.z * f.z;
    const float length = std::sqrt(squared);
    if (squared < 1e-4f || length < 1.1920929e-7f)
        query.setConeDirection(1.0f, 0.0f);
    else
        query.setConeDirection(f.x / length, f.z / length);
    query.setConeAngle(60.0f);
}

// The flame area's three operations: the effect for as long as the buff lasts, a repeating search
// that sets victims on fire, and a clean-up at the end.
void buildBurnoutIntervalCheck(G::CBuff* buff)
{
    G::BuildingBlockList flame;
    G::PfxParams effect;
    effect.setPath(kBurnoutAreaPfx).setAttachOrigin();
    effect.setFollow(true);
    effect.setRadius(30.0f);
    effect.setRadiusFactor(ThornKeep::projectionSize());
    effect.setAlpha(1.0f);
    Steps::pfx(flame, effect);
    addOperation(buff, G::WhileActiveTrigger(), flame);

    G::BuildingBlockList check;
    Steps::selectWith(check, &burnoutConeFilter);
    // The burn lasts 1.2 s, eight check periods of 0.15 s. A victim who stays is found again well
    // before it runs out; one who leaves goes on burning for at most 1.2 s after the last check
    // that found it. The helper addresses the bearer, so the target is changed to the selection
    // filled just before.
    G::ApplyBuffParams burn = Steps::bearerApply(hashFnv1a("Buff_Boss_GrimVelkMech_BurnoutDamage"), 1.2f);
    burn.mTarget = G::kTargetsSelection;
    Steps::block(check, G::BB_ApplyBuff::kHash, &burn);
    addOperation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(kBurnPeriod), 0), check);

    G::BuildingBlockList end;
    const int32_t bearer = 0;
    // The bearer is the actor made by flameArea. Destroying it with the buff keeps actors from
    // piling up, one per burnout. For the same reason this buff must not be applied to the mech
    // itself.
    Steps::block(end, hashFnv1a("BB_DestroyActor"), &bearer);
    addOperation(buff, G::OnEndTrigger(), end);
}

// The burn on a victim: select, damage and clear again every 0.15 s. It counts its own time, so it
// keeps ticking between two checks of the flame area and after the victim has left it.
void buildBurnoutDamage(G::CBuff* buff)
{
    DealDamageParams burn;
    burn.init();
    burn.setAmount(G::makeFloatValue(31.499998f));
    burn.setDamageFlags(0x410000);
    burn.mPerSelection = 1;
    G::BuildingBlockList blocks;
    BehaviorList::appendSelectDamageClear(blocks, burn);
    addOperation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(kBurnPeriod), 0), blocks);
}

// Builds the normal burnout. The event posted on the mech goes to the relays of the variant buffs.
// After wind-up, fan and muzzle the flame actor is created and the mech stands for 2.5 x T; the
// flame itself burns for 10 s, so it is still there when the mech moves on.
void buildBurnout(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::ownerBuffEvent(list, kBurnoutEvent);
    windUp(list);
    fanWarning(list);
    muzzleFlame(list);
    G::Timeline burn;
    flameArea(burn);
    scaledWait(burn, 2.5f);
    appendRotateFollowUp(burn);
    behaviorList(list, takeElements(burn));
    unlockAbilitiesFirst(list);
}

// Builds the double burnout: one flame here, a second by queueing the normal ability. The facing
// test after the first wind-up decides how the mech lines up for the second: a full rotate when
// the target has left the arc, a plain re-aim when it has not. The queued burnout posts its own
// event as well.
void buildEnrageBurnout(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::ownerBuffEvent(list, kEnrageBurnoutEvent);
    windUp(list);
    fanWarning(list);
    muzzleFlame(list);
    // Turn and burn: the turn's waits are constants.
    G::Timeline turn;
    flameArea(turn);
    // The same 2.5 x T as the other branch spends in total, 0.7 + 0.6 + 1.2; here the turn comes
    // on top.
    scaledWait(turn, 2.5f);
    {
        G::PlayAnimationParams record;
        G::TypedValue32 name;
        name.setCallback(&rotateAnimationForTarget);
        record.init(name);
        record.setSpeed(G::makeFloatValue(1.0f));
        Steps::add(turn, PresentationKind::kPlayAnimation, &record);
    }
    Steps::wait(turn, kRotateHold);
    {
        G::TypedValue32 rate;
        rate.setCallback(&facingTurnRate);
        facing(turn, rate, kTurnTime);
    }
    Steps::wait(turn, kTurnTime);
    facing(turn, G::makeFloatValue(0.0f), kRotateHold);
    Steps::wait(turn, kRotateHold);
    facing(turn, G::makeFloatValue(0.0f), kRotateHold);
    queueBurnout(turn);
    G::Timeline burn;
    flameArea(burn);
    scaledWait(burn, 0.7f);
    // Tracking at 180 degrees per second for 0.6 x T covers up to 108 degrees at T = 1 before the
    // facing is committed again.
    aim(burn, 180.0f);
    scaledWait(burn, 0.6f);
    aimAndCommit(burn);
    scaledWait(burn, 1.2f);
    queueBurnout(burn);
    Steps::branch(list, FunctionCondition::create(&targetOutsideFacingArc), turn, burn);
    unlockAbilitiesFirst(list);
}

// ---- boom beam, bouncing blades -----------------------------------------------------------

G::ValueWord bladeSpread(G::TimelineContext&)
{
    return G::ValueWord::ofFloat(float(Kiv::Base::drawRandom()) * 35.0f / 1073741824.0f - 35.0f);
}

// Builds the boom beam: 0.2 s to face the target, then a committed charge of 2.8 x T ending in one
// large circle. Warning and hit share one record, so the circle shown is the circle struck. The
// relayed event is posted before the wait, at the very start of the attack.
void buildBoomBeam(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    const WarningIndicatorDef record = boomRecord();
    lockMovementFirst(list);
    Steps::levelEvent(list, hashFnv1a("GrimVelkMech_BoomBeam_Start"));
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    {
        G::FacingParams record0;
        record0.initWithMode(0);
        Steps::add(list, K::kSetFacingDirection, &record0);
    }
    Steps::ownerBuffEvent(list, kBoomBeamEvent);
    Steps::wait(list, 0.2f);
    aimAndCommit(list, true);
    animation(list, kAnimBoomBeam);
    Steps::sound3D(list, kBoomSound);
    {
        G::PfxParams charge;
        charge.setPath(kBoomChargePfx).setJoint("vfx_A");
        charge.setColor(kBeamColour);
        charge.setFollow(true).setKillAtEnd(false);
        charge.setDuration(7.0f);
        charge.setSortValue(11);
        Steps::playPfx(list, charge);
    }
    // Armour covers the charge only; during the 1.6 x T recovery after the hit the mech takes
    // damage without it.
    Steps::applyBuff(list, kArmor, 2.8f);
    // Hard mode changes nothing here: both branches are the same.
    either(list, kHardMode, &circleWarning, record);
    scaledWait(list, 2.8f);
    either(list, kHardMode, &circleHit, record);
    shake(list);
    Steps::levelEvent(list, hashFnv1a("GrimVelkMech_BoomBeam_End"));
    scaledWait(list, 1.6f);
    appendRotateFollowUp(list);
    unlockAbilitiesFirst(list);
}

// Builds three volleys of blades, each after its own aim and cone warning. The opening uses plain
// seconds, 0.17 + 0.49 + 0.34 = 1.0, while the reloads between volleys are scaled. At 360 degrees
// per second the 0.49 s of tracking covers about 176 degrees, nearly any direction.
void buildBouncingBlades(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    const WarningIndicatorDef cone = bladeCone();
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::levelEvent(list, hashFnv1a("GrimVelkMech_BouncingBlades_Start"));
    animation(list, kAnimBladesStart);
    Steps::sound3D(list, kBladesSound);
    Steps::wait(list, 0.17f);
    aim(list, 360.0f);
    Steps::wait(list, 0.49f);
    aimAndCommit(list);
    Steps::wait(list, 0.34f);
    {
        // The warning and its 0.5 x T form one nested step; the 0.5 is the duration set in
        // bladeCone.
        G::Timeline warn;
        behaviorList(warn, coneWarning(cone));
        scaledWait(warn, 0.5f);
        behaviorList(list, takeElements(warn));
    }
    for (int volley = 0; volley < 3; ++volley) {
        for (int i = 0; i < 4; ++i) {
            bladeThrow(list, true);
            throwGap(list);
        }
        extraBlade(list, kHardMode);
        extraBlade(list, "Buff_Boss_GrimVelkMech_Variant_A");
        // Reload, aim and the next warning belong between volleys; after the third there is
        // nothing left to announce.
        if (volley < 2) {
            animation(list, kAnimBladesReload);
            scaledWait(list, 0.17f);
            aim(list, 360.0f);
            scaledWait(list, 0.32999998f);
            aimAndCommit(list);
            behaviorList(list, coneWarning(cone));
            // The animation rate R, not T.
            G::ValueSource wait;
            wait.setValue(G::makeFloatValue(0.5f));
            wait.setFactor(ThornKeep::attackRate());
            Steps::add(list, K::kTime, &wait);
        }
    }
    animation(list, kAnimBladesEnd, 1);
    Steps::levelEvent(list, hashFnv1a("GrimVelkMech_BouncingBlades_End"));
    Steps::wait(list, 0.5f);
    appendRotateFollowUp(list);
    unlockMovementFirst(list);
}

// Fills in one blade: effects, size, wave motion and triggers. The two arguments are checked
// separately, so a call with only a presentation still sets the effects and one with only a shot
// still gets its behaviour.
void buildBladeShot(G::CShot* shot, void* presentation)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kBladeCorePfx;
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kBladeTrailPfx;
        visuals->mpExtraEffects[G::ShotVisuals::kExpiry] = kBladeExpirePfx;
        visuals->mEffectScale = 1.5f;
    }
    if (!shot)
        return;
    shot->setRadius(1.5f);
    if (auto* wave = G::createShotMotion<G::WaveShotMotion>(shot)) {
        using Kiv::Base::drawRandom;
        // Each call draws four random numbers, so blades differ in their motion. This one runs
        // from 24.75 at a draw of 0 to 41.25 at 2^31, the next from 15 to 25.
        wave->setFloatParameter(24.75f + float(drawRandom()) * 33.0f / 4294967296.0f);
        wave->place(shot, 15.0f + float(drawRandom()) * 5.0f / 1073741824.0f);
        wave->setFlag3();
        // Drawn into named values before the call because C++ leaves the order in which arguments
        // are evaluated open; in this form the sequence of draws is fixed.
        const float first = 24.75f + float(drawRandom()) * 33.0f / 4294967296.0f;
        const float second = 15.0f + float(drawRandom()) * 5.0f / 1073741824.0f;
        wave->configure(shot, true, first, second, 0.0f);
        wave->setMode(0, 1.0f);
    }
    shot->setMarked(1);
    // Stopping, finishing the motion and expiring each lead to the same detonation, so a blade is
    // ended whichever comes first. The hit trigger only deals damage and has no detonation block.
    ShotDetonateParams detonate;
    if (auto* stopped = addShotTrigger<G::ShotTrigger_MotionStopped>(shot))
        appendShotBlock(stopped->mBlocks, "SB_Detonate", &detonate);
    if (auto* finished = addShotTrigger<G::ShotTrigger_MotionFinished>(shot))
        appendShotBlock(finished->mBlocks, "SB_Detonate", &detonate);
    if (auto* expired = addShotTrigger<G::ShotTrigger_Expire>(shot))
        appendShotBlock(expired->mBlocks, "SB_Detonate", &detonate);
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        DealDamageParams deal;
        deal.init();
        deal.setAmount(G::makeFloatValue(7.5f));
        deal.setDamageFlags(0xc004);
        appendShotBlock(hit->mBlocks, "SB_DealDamage", &deal);
    }
    shot->setMarked(1);
}

// ---- the ricochet ---------------------------------------------------------------------------

void ricochetFilterFrom(G::CActor* source, G::ActorQuery& query)
{
    query.setTeamRelations(false, true, false, source);
    query.setCircle(source->getPosition(), 150.0f);
    query.addExcludedBuff(hashFnv1a("Buff_Marker_DoNotTarget"), false);
}

// Resolves the buff's source and hands it to ricochetFilterFrom. If the source cannot be found,
// the query keeps its settings from before.
void ricochetTargetFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* buff = context.buff();
    G::CActor* source = buff ? G::findBuffSourceActor(buff->getOwnerBuff()) : nullptr;
    if (source)
        ricochetFilterFrom(source, query);
}

// Gives a point near the source with x and z shifted separately. Example: bearer at the origin,
// source at (3, 0, 4), so the unit parts are 0.6 and 0.8. Draws of 2^30 make u1 = u2 = 1 and give
// (3, 0, 4) exactly; u1 = 0 with u2 = 1 gives (2.4, 0, 4). The height is the source's own.
Vector3 ricochetAimPointFor(const Vector3& source, const Vector3& bearer)
{
    const Vector3 d{source.x - bearer.x, source.y - bearer.y, source.z - bearer.z};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    const float length = std::sqrt(squared);
    float nx = 1.0f;
    float nz = 0.0f;
    // With source and bearer at the same place there is no direction; the defaults (1, 0) remain
    // and only x is shifted.
    if (!(squared < 1e-4f || length < 1.1920929e-7f)) {
        nx = d.x / length;
        nz = d.z / length;
    }
    // Two named draws, so u1 takes the first number and u2 the second.
    const float u1 = float(Kiv::Base::drawRandom()) * 0x1p-30f;
    const float u2 = float(Kiv::Base::drawRandom()) * 0x1p-30f;
    // The offset from the bearer, placed at the bearer: a world point near
    // the source, along the line from the bearer to it.
    return {bearer.x + d.x + nx * (u1 - 1.0f), bearer.y + d.y, bearer.z + d.z + nz * (u2 - 1.0f)};
}

// Callback form. Without a source the blade is aimed at the bearer's own position, and without a
// bearer at the zero vector, so a point is returned in each case.
Vector3 ricochetAimPoint(G::EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    const G::CActor* source = buff ? G::findBuffSourceActor(buff) : nullptr;
    const G::CActor* bearer = context.getBearer();
    if (!source || !bearer)
        return bearer ? bearer->getPosition() : Vector3{};
    return ricochetAimPointFor(source->getPosition(), bearer->getPosition());
}

// Throws blades from the bearer: one at each selected actor, or a single one toward
// ricochetAimPoint when the selection is empty. It runs on application and on reapplication, so
// applying the buff again throws again.
void buildFireRicochetBlade(G::CBuff* buff)
{
    if (!buff)
        return;
    // The shot named by the instance's integer A (its suffix never below 0).
    char name[64];
    // The number is read while the buff is built and raised to at least 0, so -3 yields the suffix
    // 0. The base name has 32 characters, and with ten digits and the terminator the longest
    // result takes 43 of the 64 bytes.
    std::snprintf(name, sizeof(name), "%s%d", kBladeShot, std::max(Steps::firstIntOverride(buff), 0));
    const uint32_t shot = hashFnv1a(name);
    Steps::expandOnReapply(buff);
    G::BuildingBlockList throwing;
    G::SelectActorsParams select;
    select.setCircleFilter(&ricochetTargetFilter, 0);
    G::TypedVector bearer;
    bearer.setCallback(&AreaEffects::bearerPosition);
    select.setOrigin(bearer);
    Steps::block(throwing, hashFnv1a("BB_SelectActorsFromFilter"), &select);
    G::BuildingBlockList atEach;
    G::ShootProjectileParams each(shot, hashFnv1a("CenterBody"));
    each.aimAtSelectedActors();
    Steps::block(atEach, hashFnv1a("BB_ShootProjectile"), &each);
    G::BuildingBlockList fallback;
    G::ShootProjectileParams one(shot, hashFnv1a("CenterBody"));
    G::TypedVector point;
    point.setCallback(&ricochetAimPoint);
    one.aimAtPoint(point);
    Steps::block(fallback, hashFnv1a("BB_ShootProjectile"), &one);
    Steps::ifBlock(throwing, Steps::selectionCount(0, 0), atEach, fallback);
    addOperation(buff, G::OnApplyOrReapplyTrigger(), throwing);
}

// ---- hover and turbo jet --------------------------------------------------------------------

bool hoverTargetReached(G::TimelineContext& context) { return firstSelectedReached(context, 2.0f, 120.0f); }

// Wider reach and narrower angle than hover: longer steps could otherwise carry the mech past the
// target between two tests.
bool turboJetTargetReached(G::TimelineContext& context) { return firstSelectedReached(context, 4.0f, 90.0f); }

void buildHoverFirePatches(G::CBuff* buff)
{
    // Value-initialised, so a field not set below is zero. The placement radius works out to 2.5 x
    // 0.4 = 1.0.
    AreaEffectSpec zone{};
    zone.mpAoe = "*AOE_Flame_Zone_Mech*";
    zone.mSize = 2.5f;
    zone.mActiveTime = 10.0f;
    zone.mLeadTime = 0.0f;
    zone.mDamage = 7.5f;
    zone.mRadius = -1.0f;
    zone.mPlacementRadius = 2.5f * 0.4f;
    zone.mPreSpawnDelay = 0.0f;
    zone.mTeam = 5;
    AreaEffects::appendRepeatingSpawn(buff, &zone, 1.0f, 1.0f);
    G::BuildingBlockList held;
    G::PfxParams hover;
    hover.setPath(kHoverPfx).setAttachOrigin();
    hover.setFollow(true).setParentToActor(false);
    hover.setScale(1.0f);
    Steps::pfx(held, hover);
    addOperation(buff, G::WhileActiveTrigger(), held);
}

// Holds the heel-jet effect while the buff lasts; unlike the hover buff it spawns no flame zones.
void buildTurboJetFirePatches(G::CBuff* buff)
{
    G::BuildingBlockList held;
    G::PfxParams jets;
    jets.setPath(kHeelJetsPfx).setAttachOrigin();
    jets.setFollow(true).setParentToActor(false).setKillAtEnd(false);
    Steps::pfx(held, jets);
    addOperation(buff, G::WhileActiveTrigger(), held);
}

// Builds the hover: lift-off, up to 40 glide steps toward the target, 15 fixed steps, one long
// glide and the landing slam. The distance is at most 20 + 7.5 + 7.5 = 35, and at least 15 even
// when the target is reached at once.
void buildHover(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    movementOpening(list, "GrimVelkMech_Hover_Start", kAnimHoverStart, kHoverSound, kAnimHoverLoop, 360.0f,
                    kHoverPatches);
    conditionalSteps(list, 40, &hoverTargetReached, &glideStep);
    for (int i = 0; i < 15; ++i)
        glideStep(list);
    stepMove(list, 7.5f, 1.5f);
    scaledWait(list, 1.5f);
    // Ends the flame trail and the hover effect before the landing animation; the opening applied
    // this buff without giving it a duration.
    Steps::cancelBuff(list, hashFnv1a(kHoverPatches));
    animation(list, kAnimHoverEnd);
    Steps::sound3D(list, kHoverStopSound);
    const G::TypedValue32 rate = ThornKeep::attackRate();
    {
        G::PfxParams body;
        body.setPath(kSlamBodyPfx).setJoint("pelvis");
        body.setFollow(true).setParentToActor(false).setKillAtEnd(false);
        body.setDuration(3.5f);
        body.setSpeed(rate);
        Steps::playPfx(list, body);
    }
    for (const char* path : {kSlamGroundPfx, kSlamCracksPfx}) {
        G::PfxParams ground;
        ground.setPath(path).setAttachOrigin();
        ground.setFollow(false).setParentToActor(false).setKillAtEnd(false);
        ground.setDuration(4.5f);
        ground.setSpeed(rate);
        ground.setRadius(5.0f);
        // Compares the pointers, not the text. It works because the loop takes the very constant
        // tested here; a path written out again as a literal might not compare equal.
        if (path == kSlamCracksPfx)
            ground.setSortValue(0);
        Steps::playPfx(list, ground);
    }
    aimAndCommit(list);
    // The selection held the target for the stop tests. It is emptied so that the slam's own
    // search starts without it.
    Steps::add(list, K::kClearSelection, nullptr);
    const WarningIndicatorDef slam = hoverSlamRecord();
    behaviorList(list, circleWarning(slam));
    scaledWait(list, 0.9f);
    behaviorList(list, circleHit(slam));
    Steps::levelEvent(list, hashFnv1a("GrimVelkMech_Hover_End"));
    scaledWait(list, 0.6f);
    appendRotateFollowUp(list);
    unlockAbilitiesFirst(list);
}

// Builds the turbo jet: lift-off, up to ten dashes of 1.5, then the laser slam as its finish. Each
// dash tests for arrival first, so a mech that is already within 4 does not dash at all.
void buildTurboJet(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    movementOpening(list, "GrimVelkMech_TurboJet_Start", kAnimTurboStart, kTurboSound, kAnimTurboLoop, 200.0f,
                    kTurboPatches);
    conditionalSteps(list, 10, &turboJetTargetReached, &dashStep);
    {
        // Queued before the closing steps, so the slam is waiting when the unlock comes. It is not
        // forced and takes the nearest actor within 20; if no one is there, nothing is queued and
        // the dash simply ends.
        G::QueueAbilityBlockParams queue;
        queue.mAbility = hashFnv1a("GrimVelkMech_LaserSlam");
        queue.mFlags[4] = 1;
        queue.mFlags[5] = 1;
        queue.mFallback = 2;
        queue.mRange = G::makeFloatValue(kRotateQueryRadius);
        queue.mDelay = G::makeFloatValue(0.0f);
        Steps::add(list, G::AB_QueueAbility::kHash, &queue);
    }
    aim(list, 360.0f);
    animation(list, kAnimTurboEnd, 0, false);
    Steps::cancelBuff(list, hashFnv1a(kTurboPatches));
    Steps::levelEvent(list, hashFnv1a("GrimVelkMech_TurboJet_End"));
    scaledWait(list, 0.1f);
    unlockAbilitiesFirst(list);
}

// ---- decisions and turbo-jet openings ----------------------------------------------------

bool selectionWithin3(G::TimelineContext& context)
{
    const std::optional<float> d = selectionDistance(context);
    return d && *d <= 3.0f;
}

bool selectionBeyond8(G::TimelineContext& context)
{
    const std::optional<float> d = selectionDistance(context);
    return d && *d > 8.0f;
}

bool selectionWithin10(G::TimelineContext& context)
{
    const std::optional<float> d = selectionDistance(context);
    return d && *d <= 10.0f;
}

bool selectionBeyond18(G::TimelineContext& context)
{
    const std::optional<float> d = selectionDistance(context);
    return d && *d > 18.0f;
}

// Passes the ability's target position to the locator search, and the origin when there is no
// ability. turboOpening uses the result as the point to face.
Vector3 arenaCenterOffset(G::TimelineContext& context)
{
    const Vector3 q = context.mpAbility ? context.mpAbility->getTargetPosition() : Vector3{};
    return LevelLocators::offsetToNearest(kArenaCenter, q.x, q.y, q.z);
}

namespace {

using Test = bool (*)(G::TimelineContext&);

// A short ability that only chooses: it measures the mech's distance from the arena centre and
// queues far or near. The mech is locked meanwhile, so the position tested does not come from a
// walk in progress. When no distance can be measured the test is false and near is queued.
void decide(G::CAbility* ability, Test beyond, const char* far, const char* near)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockMovementFirst(list);
    Steps::applyBuff(list, "Buff_IncreaseStance", -1.0f, true);
    Steps::applyBuff(list, "Buff_Engaged", -1.0f, true);
    // An actor left in the selection would be taken as the first one, and destroySelection would
    // destroy it later; so the selection is emptied before the marker goes in.
    Steps::add(list, K::kClearSelection, nullptr);
    centreMarker(list);
    G::Timeline then;
    queueForced(then, far);
    G::Timeline otherwise;
    queueForced(otherwise, near);
    Steps::branch(list, FunctionCondition::create(beyond), then, otherwise);
    // Only after the branch, whose test needs the marker.
    destroySelection(list);
    unlockAbilitiesFirst(list);
}

// Lift-off for the dashes to the centre. It faces the arena centre instead of the target: quickly
// with option B during the lift-off, then at a rate of 300 for the flight, so the steps along the
// facing lead to the centre. The patches buff started here is cancelled in turboClosing.
void turboOpening(G::Timeline& list)
{
    G::Timeline steps;
    G::TypedVec3 centre;
    centre.setCallback(&arenaCenterOffset);
    {
        G::FacingParams record;
        record.initWithPoint(centre);
        record.setRate(G::makeFloatValue(100.0f));
        record.setOptionB();
        record.clearOptionD();
        Steps::add(steps, K::kSetFacingDirection, &record);
    }
    animation(steps, kAnimTurboStart);
    Steps::sound3D(steps, kTurboSound);
    scaledWait(steps, 0.7f);
    animation(steps, kAnimTurboLoop, 1);
    {
        G::FacingParams record;
        record.initWithPoint(centre);
        record.setRate(G::makeFloatValue(300.0f));
        Steps::add(steps, K::kSetFacingDirection, &record);
    }
    Steps::applyBuff(steps, kTurboPatches);
    behaviorList(list, takeElements(steps));
}

// The opening's step covers 2.0, so ten of them reach 20 at most.
void openingStep(G::Timeline& list)
{
    stepMove(list, 2.0f, 0.1f);
    scaledWait(list, 0.1f);
}

// Ends the flight: turns the mech from the centre back to its target for 1.0 s, removes the jets
// and queues the attack it was flying in for.
void turboClosing(G::Timeline& list, bool destroy, const char* attack)
{
    G::Timeline steps;
    // Destroy first, clear second. The other way round the selection would already be empty and
    // the marker would stay in the level.
    if (destroy)
        destroySelection(steps);
    Steps::add(steps, K::kClearSelection, nullptr);
    Steps::add(steps, kAddTarget, nullptr);
    {
        G::FacingParams record;
        record.initWithMode(0);
        record.setOptionB();
        record.setRate(G::makeFloatValue(360.0f));
        record.setLifetime(1.0f);
        Steps::add(steps, K::kSetFacingDirection, &record);
    }
    animation(steps, kAnimTurboEnd, 0, false);
    Steps::cancelBuff(steps, hashFnv1a(kTurboPatches));
    scaledWait(steps, 1.0f);
    queueForced(steps, attack);
    behaviorList(list, takeElements(steps));
}

// A turbo-jet opening toward the arena centre. With a marker it stays in
// the selection through the ten steps, whose stop test measures to it; the
// closing removes it.
void buildOpening(G::CAbility* ability, bool marker, Test stop, const char* attack)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockMovementFirst(list);
    if (marker) {
        Steps::add(list, K::kClearSelection, nullptr);
        centreMarker(list);
    }
    turboOpening(list);
    // Each pass adds one tested step in a list of its own. Example with a marker and a free
    // straight path from 12 away: the test for 10 stops it after one step, the test for 3 after
    // five, at 2 from the centre.
    for (int i = 0; i < 10; ++i) {
        G::Timeline steps;
        conditionalSteps(steps, 1, stop, &openingStep);
        behaviorList(list, takeElements(steps));
    }
    turboClosing(list, marker, attack);
    unlockAbilitiesFirst(list);
}

} // namespace

// Beyond 8 from the arena centre the mech flies there first and then burns; at exactly 8 or closer
// it burns on the spot.
void buildWillBurnout(G::CAbility* ability)
{
    decide(ability, &selectionBeyond8, "GrimVelkMech_TurboJetBurnout", "GrimVelkMech_Burnout");
}

// The same choice with a limit of 18. Its flight also stops sooner, within 10 of the centre, so
// the boom beam is fired from a wider zone than the burnout.
void buildWillBoomBeam(G::CAbility* ability)
{
    decide(ability, &selectionBeyond18, "GrimVelkMech_TurboJetBoomBeam", "GrimVelkMech_BoomBeam");
}

// Starts the enrage: raises the level event, posts the enrage event on the mech and applies the
// kEnraged marker buff, then chooses like decide between flying to the centre and burning at once.
// The buff is applied without binding it to the ability, unlike stance and engagement.
void buildEnrageAbility(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockMovementFirst(list);
    Steps::levelEvent(list, kEnrageLevelEvent);
    Steps::ownerBuffEvent(list, kEnrageEvent);
    Steps::applyBuff(list, kEnraged);
    Steps::applyBuff(list, "Buff_IncreaseStance", -1.0f, true);
    Steps::applyBuff(list, "Buff_Engaged", -1.0f, true);
    centreMarker(list);
    G::Timeline then;
    queueForced(then, "GrimVelkMech_TurboJetBurnoutEnrage");
    G::Timeline otherwise;
    queueForced(otherwise, "GrimVelkMech_EnrageBurnout");
    Steps::branch(list, FunctionCondition::create(&selectionBeyond8), then, otherwise);
    destroySelection(list);
    unlockAbilitiesFirst(list);
}

// The flying half of buildWillBurnout: stops within 3 of the centre marker, then queues the normal
// burnout.
void buildTurboJetBurnout(G::CAbility* ability)
{
    buildOpening(ability, true, &selectionWithin3, "GrimVelkMech_Burnout");
}

void buildTurboJetBoomBeam(G::CAbility* ability)
{
    buildOpening(ability, true, &selectionWithin10, "GrimVelkMech_BoomBeam");
}

// Built without a marker, so the closing destroys nothing; the stop test uses whatever the
// selection holds and is false when it is empty.
void buildTurboJetBurnoutEnrage(G::CAbility* ability)
{
    buildOpening(ability, false, &selectionWithin3, "GrimVelkMech_EnrageBurnout");
}

// ---- definition table ----------------------------------------------------------------

namespace {

// The names are the link to the rest: builders apply, cancel and queue by the hash of these texts.
// Renaming an entry means changing each string that refers to it, and the compiler does not notice
// a mismatch. Rows with markerBuffThunk have no builder here and serve to be carried and tested.
G::BuffDefinitionRecord gBuffs[] = {
    {kArmor, &buffThunk<&buildArmor>, nullptr},
    {kEnraged, &markerBuffThunk, nullptr},
    {"Buff_Boss_GrimVelkMech_Variant_Default", &buffThunk<&buildVariantDefault>, nullptr},
    {"Buff_Boss_GrimVelkMech_Variant_A", &buffThunk<&buildVariantA>, nullptr},
    {"Buff_Boss_GrimVelkMech_Variant_B", &buffThunk<&buildVariantB>, nullptr},
    {kVariantC, &buffThunk<&buildVariantC>, nullptr},
    {kHardMode, &buffThunk<&buildHardMode>, nullptr},
    {"Buff_Boss_GrimVelkMech_PlayIntroLoop", &buffThunk<&buildPlayIntroLoop>, nullptr},
    {"Buff_Boss_GrimVelkMech_AbilityLockout", &buffThunk<&buildAbilityLockout>, nullptr},
    {"Buff_Boss_GrimVelkMech_PlayIntroEnd", &buffThunk<&buildPlayIntroEnd>, nullptr},
    {"Buff_Boss_GrimVelkMech_PostZorva", &buffThunk<&BossBuffs::buildPostBoss>, nullptr},
    {"Buff_Boss_GrimVelkMech_PostTW", &buffThunk<&BossBuffs::buildPostBoss>, nullptr},
    {"Buff_Boss_GrimVelkMech_PostMorthane", &buffThunk<&BossBuffs::buildPostBossStrong>, nullptr},
    {"Buff_Boss_GrimVelkMech_Persistent", &buffThunk<&buildPersistent>, nullptr},
    {kHeadlights, &buffThunk<&buildHeadlights>, nullptr},
    // The fire patches, the burnout's buffs and the ricochet: scripted later.
    {kHoverPatches, &buffThunk<&buildHoverFirePatches>, nullptr},
    {kTurboPatches, &buffThunk<&buildTurboJetFirePatches>, nullptr},
    {"GrimVelkMech_LaserVFX", &markerBuffThunk, nullptr},
    {"Buff_Boss_GrimVelkMech_BurnoutDamage", &buffThunk<&buildBurnoutDamage>, nullptr},
    {"Buff_Boss_GrimVelkMech_BurnoutIntervalCheck", &buffThunk<&buildBurnoutIntervalCheck>, nullptr},
    {"GrimVelkMech_BouncingBlades_FireRicochetBlade", &buffThunk<&buildFireRicochetBlade>, nullptr},
};
// With the 21 abilities and 3 shots below this makes the 45 definitions. Adding or removing a row
// breaks the build until the number is adjusted on purpose.
static_assert(std::size(gBuffs) == 21);

G::AbilityDefinitionRecord gAbilities[] = {
    {"GrimVelkMech_Spawn", &abilityThunk<&buildSpawn>, nullptr},
    {"GrimVelkMech_Intro", &abilityThunk<&buildIntro>, nullptr},
    {"GrimVelkMech_Death", &abilityThunk<&buildDeath>, nullptr},
    {"GrimVelkMech_Hit_Reaction", &abilityThunk<&buildHitReaction>, nullptr},
    {kRotate, &abilityThunk<&buildRotate>, nullptr},
    {"GrimVelkMech_LaserSlam", &abilityThunk<&buildLaserSlam>, nullptr},
    {"GrimVelkMech_Hover", &abilityThunk<&buildHover>, nullptr},
    {"GrimVelkMech_TurboJet", &abilityThunk<&buildTurboJet>, nullptr},
    {"GrimVelkMech_WillBurnout", &abilityThunk<&buildWillBurnout>, nullptr},
    {"GrimVelkMech_WillBoomBeam", &abilityThunk<&buildWillBoomBeam>, nullptr},
    {"GrimVelkMech_EnrageAbility", &abilityThunk<&buildEnrageAbility>, nullptr},
    {"GrimVelkMech_TurboJetBurnout", &abilityThunk<&buildTurboJetBurnout>, nullptr},
    {"GrimVelkMech_TurboJetBoomBeam", &abilityThunk<&buildTurboJetBoomBeam>, nullptr},
    {"GrimVelkMech_TurboJetBurnoutEnrage", &abilityThunk<&buildTurboJetBurnoutEnrage>, nullptr},
    {"GrimVelkMech_ShotgunBlast", &abilityThunk<&buildShotgunBlast>, nullptr},
    {"GrimVelkMech_PrecisionCutter", &abilityThunk<&buildPrecisionCutter>, nullptr},
    {"GrimVelkMech_Burnout", &abilityThunk<&buildBurnout>, nullptr},
    {"GrimVelkMech_EnrageBurnout", &abilityThunk<&buildEnrageBurnout>, nullptr},
    {"GrimVelkMech_BoomBeam", &abilityThunk<&buildBoomBeam>, nullptr},
    {"GrimVelkMech_BouncingBlades", &abilityThunk<&buildBouncingBlades>, nullptr},
    // Empty: it runs and ends at once.
    {"GrimVelkMech_TripleDoubleDash", &unscriptedAbilityThunk, nullptr},
};
static_assert(std::size(gAbilities) == 21);

G::ShotDefinitionRecord gShots[] = {
    {"Burnout_AOE_Projectile_NoDamage", &unscriptedShotThunk, nullptr},
    {"Burnout_AOE_Projectile", &unscriptedShotThunk, nullptr},
    {kBladeShot, &shotThunk<&buildBladeShot>, nullptr},
};
static_assert(std::size(gShots) == 3);

// Registers the three tables when the program starts. The shared statics are initialised before
// the first table is linked. gLinker stands below the tables in the same source, so they are set
// up before its constructor reads them; keep it last.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
const Linker gLinker;

} // namespace

UnitLinks links() { return {gAbilities, gBuffs, gShots}; }

} // namespace Kiv::Solvane::GrimVelkMech
