// The shuriken fighter's unit: its definition tables in link order, the
// star, fire-star and vortex shots, and the four throwing timelines.
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Shuriken.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ReturningShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"

#include <iterator>
#include <new>

namespace Kiv::Solvane::ShurikenAbilities {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kShotDefault = 0xb352f3a3;         // "Shot_Default"
constexpr uint32_t kThrowAnimation = 0x0037fbc6;      // "attack_throw"
constexpr const char* kHand = "hand_r_jnt";
constexpr const char* kWarningLocator = "Shot_Default_Warning";
// Passed as the yaw of the middle warning line in place of an angle. The side lines pass real
// offsets such as 10 or -20.
constexpr float kUseRecordRotation = -500.0f;
constexpr const char* kBeep = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kCollide = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Shuriken_FireThrow_Collide";
constexpr const char* kThrowC = "event:/Combat/Abilities/Enemies/Thorn Soldier/Shuriken/SFX_ABTY_TKS_ShurThrow1Star_C";
constexpr const char* kThrowA = "event:/Combat/Abilities/Enemies/Thorn Soldier/Shuriken/SFX_ABTY_TKS_ShurThrow1Star_A";
constexpr const char* kPrep01 = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Shuriken_FireThrow_Prep_01";
constexpr const char* kPrep02 = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Shuriken_FireThrow_Prep_02";
constexpr const char* kThrow02 = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Shuriken_FireThrow_Throw_02";
constexpr const char* kThrow03 = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Shuriken_FireThrow_Throw_03";
constexpr uint64_t kStarDamageFlags = 0x80c000;
constexpr uint64_t kFireDamageFlags = 0x40c000;

// Indexed by Tier, as are the two tables below, so the strings must stay in that enum's order.
// Both gShots and the launches take their names from here, which keeps a launch and its definition
// on the same spelling.
constexpr const char* kStarShots[kTierCount] = {"Shuriken_Shot_Common", "Shuriken_Shot_Veteran",
                                                "Shuriken_Shot_Champion"};
constexpr const char* kFireShots[kTierCount] = {"Shuriken_Shot_Fire_Common", "Shuriken_Shot_Fire_Veteran",
                                                "Shuriken_Shot_Fire_Champion"};
constexpr const char* kWindShots[kTierCount] = {"Shuriken_SearingWinds_Shot_Common",
                                                "Shuriken_SearingWinds_Shot_Veteran",
                                                "Shuriken_SearingWinds_Shot_Champion"};
constexpr const char* kVortexShot = "Shuriken_InfernalVortex_Shot";

// ---- shots ------------------------------------------------------------------

G::ShotColour unpack(uint32_t packed)
{
    // The lowest byte goes first and the top byte last. 0x26666666 gives 102, 102, 102 and then
    // 38.
    return {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24)};
}


// The hit trigger of actors of other teams, its body made with the radius
// the shot has by then.
G::ShotTrigger_Hit* hitTrigger(G::CShot* shot)
{
    // May come back null when the arena yields no trigger, so the caller must test the result
    // before it touches the trigger's blocks.
    auto* hit = inShotArena<G::ShotTrigger_Hit>(shot);
    if (!hit)
        return nullptr;
    // The shot's radius is read for the body, so a builder has to call setRadius before it asks
    // for this trigger. Setting the radius later would leave the body at the old size.
    G::ShotTrigger::bindComponent(hit, shot, 0);
    hit->mbSameTeam = 0;
    shot->addTrigger(hit);
    return hit;
}

// On an actor: the sound, the damage (no multiplier) and the detonation.
void appendActorHit(G::CShot* shot, const char* sound, float amount, uint64_t flags)
{
    G::ShotTrigger_Hit* hit = hitTrigger(shot);
    if (!hit)
        return;
    G::SoundParams noise;
    noise.setFMODEventPath(sound);
    DealDamageParams damage;
    damage.initClearingBothChoices().setAmount(G::makeFloatValue(amount));
    // Zero means that the damage record keeps the flags it was initialised with. The vortex shot
    // relies on this, while the star and fire shots pass their own masks.
    if (flags)
        damage.setDamageFlags(flags);
    ShotDetonateParams detonate;
    ShotList::appendSoundDamageDetonate(hit->mBlocks, noise, damage, detonate);
}

// Arrival (2), stop (1) and expiry each detonate.
void appendEndings(G::CShot* shot)
{
    // Each of the three shot builders calls this after its hit and wall triggers, so a shot that
    // touches nothing still goes off when its motion ends or its lifetime runs out.
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionFinished>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), false);
}

// Lets countCondition sit where a block expects a condition object. What matters is the side
// effect of evaluating it, because the answer is the same each time.
class CountCondition : public G::BlockCondition {
public:
    using BlockCondition::evaluate;
    bool evaluate(G::ShotContext& context) override { return countCondition(context); }
};

// Turns the number into part of the function's type, so each row of gShots gets its own plain
// function for shotThunk. starShot<90> calls buildStarShot with 90.0f. The parameter is an int, so
// a fractional rate cannot be written in the table.
template <int Turn>
void starShot(G::CShot* shot, void* presentation)
{
    buildStarShot(shot, presentation, float(Turn));
}
// The arguments are speed, distance and damage, in that order. fireStarShot<18, 16, 6> flies out
// at 18 over 16 units, hits for 6 and, by the 0.6 factor in buildFireStarShot, returns at 10.8.
template <int Speed, int Distance, int Damage>
void fireStarShot(G::CShot* shot, void* presentation)
{
    buildFireStarShot(shot, presentation, float(Speed), float(Distance), float(Damage));
}

// ---- timelines ----------------------------------------------------------------

// Tier orders of the per-tier steps.
constexpr Tier kUpward[kTierCount] = {kPlain, kElite1, kElite2};
// With this order branch 0 belongs to the highest tier and branch 2 to the plain one. The builders
// fill shots[0] with the champion's salvo for that reason, so changing the order here means moving
// the salvos too.
constexpr Tier kDownward[kTierCount] = {kElite2, kElite1, kPlain};

// A false argument leaves the option as initWithMode(0) set it; it does not switch the option the
// other way.
G::FacingParams turnToTarget(bool firstOption, bool clearSecond)
{
    G::FacingParams record;
    record.initWithMode(0);
    if (firstOption)
        record.setOptionB();
    if (clearSecond)
        record.clearOptionD();
    return record;
}

// The charge and muzzle effects on the throwing hand: sized by the run,
// played at the attack playback rate, not killed at their end.
G::PfxParams handEffect(const char* path, uint32_t colour, float playTime, bool follow, float size)
{
    Effect settings;
    settings.mpPath = path;
    settings.mColour = colour;
    settings.mbSecondOption = false;
    settings.mPlayTime = playTime;
    settings.mbFirstOption = follow;
    settings.mSize = size;
    settings.mbProjectionScaled = true;
    settings.mbAtAttackRate = true;
    G::PfxParams pfx = effect(settings);
    pfx.setJoint(kHand);
    return pfx;
}
// A charge plays at half size for the time given, with the first option on. The muzzle effect
// below has a fixed time of 1.0, full size and that option off.
G::PfxParams charge(uint32_t colour, float playTime) { return handEffect(kCharge, colour, playTime, true, 0.5f); }
G::PfxParams muzzle(uint32_t colour) { return handEffect(kMuzzle, colour, 1.0f, false, 1.0f); }

// The unit's warning record: style 6, scaled by the wind-up, on the
// carrier spawned at "Shot_Default_Warning".
WarningIndicatorDef warningRecord(float seconds, float param)
{
    // Holds what the unit's warnings have in common and no shape. The caller must add either a
    // line's length and half width or a radius before spawning it.
    WarningIndicatorDef def;
    def.mConeAngleIndex = 3;
    def.mColourKind = 6;
    def.mbTimeScaled = 1;
    def.mpLocator = kWarningLocator;
    def.mDuration = G::makeFloatValue(seconds);
    def.mOpacity = G::makeFloatValue(param);
    return def;
}
// The half width of 0.4 equals the radius of the fire stars that fly along these lines, so the
// marked lane is as wide as the shot. If buildFireStarShot's radius changes, this should change
// with it.
G::TimelineElementList line(float length, float seconds, float param, float yaw)
{
    WarningIndicatorDef def = warningRecord(seconds, param);
    def.mLineLength = G::makeFloatValue(length);
    def.mLineHalfWidth = G::makeFloatValue(0.4f);
    return WarningIndicators::spawnLine(def, yaw);
}

// Packs a whole warning list into one element, so that it can be appended to a gate's branch like
// a single step. The list is a by-value parameter and ends with this call.
G::TimelineElement* nested(G::TimelineElementList list)
{
    return G::createTimelineElement(G::AB_BehaviorList::kHash, &list);
}

// A launch of the named shot from "Shot_Default": the angle offset and
// launch value A only when given.
G::ShootProjectileParams launchOf(const char* name, bool atTarget, float angle = 0.0f, float valueA = 0.0f)
{
    // The shot is named by hash, so a misspelt name would still compile. Taking names from the
    // tables at the top avoids that.
    G::ShootProjectileParams shoot(hashFnv1a(name), kShotDefault);
    if (atTarget)
        shoot.aimAtAbilityTarget();
    else
        shoot.aimAlongFacing();
    // Zero doubles as "not given": a launch at 0 degrees leaves the record's angle untouched
    // instead of writing a zero. The same holds for valueA below.
    if (angle != 0.0f)
        shoot.mAngleA = G::makeFloatValue(angle);
    // The salvos pass signed values here, from -12 to 2. This is a launch value and not the size
    // of the shot's body, which the builders set on the shot itself.
    if (valueA != 0.0f)
        shoot.setRadius(valueA);
    return shoot;
}

void appendShot(G::Timeline& list, const G::ShootProjectileParams& shoot)
{
    list.append(G::createTimelineElement(AttackStep::kShootProjectile, &shoot));
}

// Sets the conditions only; the caller fills the branches. Branch i answers to order[i], so the
// caller must fill it with the content of that same tier.
void gateBranches(G::AbilityIfParams (&branches)[kTierCount], const Tier (&order)[kTierCount])
{
    for (uint32_t i = 0; i < kTierCount; ++i)
        branches[i].mpCondition = gate(order[i]);
}

// Drops the count that appendTimelineElements returns. The timelines compare the list's count
// before and after instead, which also takes in the gate triples and the release steps.
template <class... Records>
void append(G::Timeline& list, const Records&... records)
{
    AttackStep::appendTimelineElements(list, records...);
}
using AttackStep::ElementRecord;

// Runs as locks, turn, flash and charge, wind-up, release effects, tier salvo, then recovery and
// unlocking. The locks come first and are undone by appendRelease at the end, so a step put after
// the release would run with the unit free to act.
uint32_t appendThrowTimeline(G::Timeline& list, G::AbilityIfParams& facingGate, G::AbilityIfParams (&shots)[kTierCount])
{
    // The records are named locals because ElementRecord holds only their addresses. They have to
    // stay alive until append has returned.
    const G::ShaderFlashParams glow = flash(0.45f);
    const G::SoundParams gather = sound(kThrowC);
    const G::PlayAnimationParams play = animation(kThrowAnimation);
    const G::PfxParams charged = charge(kPlainColour, 0.9f);
    // The wind-up equals the charge effect's play time of 0.9, so the glow on the hand lasts until
    // the release. Change both together.
    const G::ValueSource windup = scaledWait(0.9f);
    const G::SoundParams release = sound(kThrowA);
    const G::PfxParams flashOut = muzzle(kPlainColour);
    const G::ValueSource recover = scaledWait(0.8f);
    // The list may already hold elements, so the result is the difference in count and not the
    // count itself.
    const uint32_t before = list.count();
    append(list, ElementRecord{AttackStep::kLockAbilities, &kLockAbilities},
           ElementRecord{AttackStep::kLockMovement, &kLockMovement}, ElementRecord{AttackStep::kIf, &facingGate},
           ElementRecord{PresentationKind::kShaderFlash, &glow}, ElementRecord{AttackStep::kSound3D, &gather},
           ElementRecord{AttackStep::kPlayAnimation, &play}, ElementRecord{AttackStep::kPlayPfx, &charged},
           ElementRecord{AttackStep::kTime, &windup}, ElementRecord{AttackStep::kSound3D, &release},
           ElementRecord{AttackStep::kPlayPfx, &flashOut});
    EnemyTimeline::appendGateTriple(list, shots[0], shots[1], shots[2]);
    EnemyTimeline::appendRelease(list, recover, kReleaseAbilities, kUnlockMovement);
    return list.count() - before;
}

// Differs from the plain throw in its warnings, which are spawned before the wind-up. The warnings
// and shots must describe the same fan, tier by tier, as buildThrowFire sets them up.
uint32_t appendThrowFireTimeline(G::Timeline& list, G::AbilityIfParams (&warnings)[kTierCount],
                                 G::AbilityIfParams (&shots)[kTierCount])
{
    // These shots fly along the facing and not at the target, so this turn decides where the fan
    // goes. It is placed before the warnings for that reason.
    const G::FacingParams aim = turnToTarget(true, true);
    const G::ShaderFlashParams glow = flash(0.45f);
    const G::PlayAnimationParams play = animation(kThrowAnimation);
    const G::PfxParams charged = charge(kFireColour, 0.9f);
    const G::SoundParams prep = sound(kPrep02);
    const G::ValueSource windup = scaledWait(0.9f);
    const G::PfxParams flashOut = muzzle(kFireColour);
    const G::SoundParams release = sound(kThrow02);
    const G::ValueSource recover = scaledWait(0.8f);
    const uint32_t before = list.count();
    append(list, ElementRecord{AttackStep::kLockAbilities, &kLockAbilities},
           ElementRecord{AttackStep::kLockMovement, &kLockMovement},
           ElementRecord{AttackStep::kSetFacingDirection, &aim}, ElementRecord{PresentationKind::kShaderFlash, &glow});
    EnemyTimeline::appendGateTriple(list, warnings[0], warnings[1], warnings[2]);
    append(list, ElementRecord{AttackStep::kPlayAnimation, &play}, ElementRecord{AttackStep::kPlayPfx, &charged},
           ElementRecord{AttackStep::kSound3D, &prep}, ElementRecord{AttackStep::kTime, &windup},
           ElementRecord{AttackStep::kPlayPfx, &flashOut}, ElementRecord{AttackStep::kSound3D, &release});
    EnemyTimeline::appendGateTriple(list, shots[0], shots[1], shots[2]);
    EnemyTimeline::appendRelease(list, recover, kReleaseAbilities, kUnlockMovement);
    return list.count() - before;
}

// The one timeline here that keeps turning during its wind-up. It aims, starts the tier's limited
// turn, waits 0.6, freezes the facing, waits 0.3 and fires. The two waits add up to 0.9, the same
// wind-up as the other throws before scaling.
uint32_t appendSearingWindsTimeline(G::Timeline& list, G::AbilityIfParams (&turns)[kTierCount],
                                    G::AbilityIfParams (&warnings)[kTierCount], G::AbilityIfParams (&shots)[kTierCount])
{
    const G::FacingParams aim = turnToTarget(true, false);
    const G::ShaderFlashParams glow = flash(0.45f);
    const G::PlayAnimationParams play = animation(kThrowAnimation);
    const G::PfxParams charged = charge(kFireColour, 0.3f);
    const G::SoundParams prep = sound(kPrep01);
    const G::ValueSource windup = scaledWait(0.6f);
    // A second facing step with a rate of zero stops the tracking. The tier's turn has a lifetime
    // of 10, far longer than the wind-up, so without this step it could carry on into the release.
    // The 0.3 that follows is the time in which the target can step off a fixed line.
    G::FacingParams hold = turnToTarget(false, true);
    hold.setRate(G::makeFloatValue(0.0f));
    const G::ValueSource settle = scaledWait(0.3f);
    const G::PfxParams flashOut = muzzle(kFireColour);
    const G::SoundParams release = sound(kThrow02);
    const G::ValueSource recover = scaledWait(0.8f);
    const uint32_t before = list.count();
    append(list, ElementRecord{AttackStep::kLockAbilities, &kLockAbilities},
           ElementRecord{AttackStep::kLockMovement, &kLockMovement},
           ElementRecord{AttackStep::kSetFacingDirection, &aim});
    // The turns are gated in upward order and the warnings and shots in downward order. Each array
    // carries its own conditions, so index 0 does not mean the same tier in all three.
    EnemyTimeline::appendGateTriple(list, turns[0], turns[1], turns[2]);
    EnemyTimeline::appendGateTriple(list, warnings[0], warnings[1], warnings[2]);
    append(list, ElementRecord{PresentationKind::kShaderFlash, &glow}, ElementRecord{AttackStep::kPlayAnimation, &play},
           ElementRecord{AttackStep::kPlayPfx, &charged}, ElementRecord{AttackStep::kSound3D, &prep},
           ElementRecord{AttackStep::kTime, &windup}, ElementRecord{AttackStep::kSetFacingDirection, &hold},
           ElementRecord{AttackStep::kTime, &settle}, ElementRecord{AttackStep::kPlayPfx, &flashOut},
           ElementRecord{AttackStep::kSound3D, &release});
    EnemyTimeline::appendGateTriple(list, shots[0], shots[1], shots[2]);
    EnemyTimeline::appendRelease(list, recover, kReleaseAbilities, kUnlockMovement);
    return list.count() - before;
}

// Has no tier gates: the warning and the ring of shots are the same for the plain unit and both
// elites.
uint32_t appendVortexTimeline(G::Timeline& list, G::TimelineElementList& warning)
{
    const G::FacingParams aim = turnToTarget(false, true);
    const G::ShaderFlashParams glow = flash(0.45f);
    const G::PlayAnimationParams play = animation(kThrowAnimation);
    const G::PfxParams charged = charge(kFireColour, 0.9f);
    const G::SoundParams prep = sound(kPrep01);
    const G::ValueSource windup = scaledWait(0.9f);
    const G::PfxParams flashOut = muzzle(kFireColour);
    const G::SoundParams release = sound(kThrow03);
    const G::ValueSource recover = scaledWait(0.8f);
    const uint32_t before = list.count();
    append(list, ElementRecord{AttackStep::kLockAbilities, &kLockAbilities},
           ElementRecord{AttackStep::kLockMovement, &kLockMovement},
           ElementRecord{AttackStep::kSetFacingDirection, &aim}, ElementRecord{G::AB_BehaviorList::kHash, &warning},
           ElementRecord{PresentationKind::kShaderFlash, &glow}, ElementRecord{AttackStep::kPlayAnimation, &play},
           ElementRecord{AttackStep::kPlayPfx, &charged}, ElementRecord{AttackStep::kSound3D, &prep},
           ElementRecord{AttackStep::kTime, &windup}, ElementRecord{AttackStep::kPlayPfx, &flashOut},
           ElementRecord{AttackStep::kSound3D, &release});
    // Twelve launches 30 degrees apart close a full circle, from 0 for i = 0 to 330 for i = 11. A
    // thirteenth would land on 360, on top of the first. If the count changes, the step must
    // become 360 divided by the new count.
    for (int i = 0; i < 12; ++i)
        appendShot(list, launchOf(kVortexShot, false, 30.0f * float(i)));
    EnemyTimeline::appendRelease(list, recover, kReleaseAbilities, kUnlockMovement);
    return list.count() - before;
}

// ---- the tables ---------------------------------------------------------------

G::AbilityDefinitionRecord gAbilities[] = {
    {"Shuriken_Throw", &abilityThunk<&buildThrow>, nullptr},
    {"Shuriken_Throw_Fire", &abilityThunk<&buildThrowFire>, nullptr},
    {"Shuriken_Searing_Winds", &abilityThunk<&buildSearingWinds>, nullptr},
    {"Shuriken_Infernal_Vortex", &abilityThunk<&buildInfernalVortex>, nullptr},
};
// The tiers differ only in the template numbers. The star gains turn rate (70, 90, 100), the fire
// star gains damage (2, 4, 6), and the wind star gains both speed (15, 18, 24) and damage (3, 6,
// 9). The table is not const because linkDefinitions takes a span of mutable records.
G::ShotDefinitionRecord gShots[] = {
    {kStarShots[kPlain], &shotThunk<&starShot<70>>, nullptr},
    {kStarShots[kElite1], &shotThunk<&starShot<90>>, nullptr},
    {kStarShots[kElite2], &shotThunk<&starShot<100>>, nullptr},
    {kFireShots[kPlain], &shotThunk<&fireStarShot<13, 12, 2>>, nullptr},
    {kFireShots[kElite1], &shotThunk<&fireStarShot<13, 12, 4>>, nullptr},
    {kFireShots[kElite2], &shotThunk<&fireStarShot<13, 12, 6>>, nullptr},
    {kWindShots[kPlain], &shotThunk<&fireStarShot<15, 16, 3>>, nullptr},
    {kWindShots[kElite1], &shotThunk<&fireStarShot<18, 16, 6>>, nullptr},
    {kWindShots[kElite2], &shotThunk<&fireStarShot<24, 16, 9>>, nullptr},
    {kVortexShot, &shotThunk<&buildVortexShot>, nullptr},
};
// Ten shots are three tiers of three kinds plus the one vortex shot. Adding or dropping a row
// stops the build until these numbers are brought into line.
static_assert(std::size(gAbilities) == 4 && std::size(gShots) == 10);

// Its constructor does the linking before main or when the module loads, so no other code has to
// call it.
struct Linker {
    Linker()
    {
        // The order in which separate source files initialise their globals is not fixed, so this
        // cannot count on the statics being ready and asks for them before linking.
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
// Globals within one source file are initialised in the order they are written, so this object
// stays below the two tables that it links.
const Linker gLinker;

} // namespace

// ---- presentation and shots -----------------------------------------------------

void fillPresentation(G::ShotVisuals* visuals, StarLook look)
{
    // The builders call this before they test the shot, so the visuals are filled even when there
    // is no shot. Without visuals the shot is still built.
    if (!visuals)
        return;
    visuals->mpProjectileEffect = kStarCore;
    // The fire and vortex looks share a trail and both colours. Only the plain star has its own.
    visuals->mpExtraEffects[0] = look == StarLook::kStar ? kStarTrail : kKunaiTrail;
    visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kImpact;
    visuals->setFlagBytes(1, 0);
    // 0x26666666: the plain colour with alpha 38.
    visuals->mTint = unpack(look == StarLook::kStar ? 0x26666666u : kFireColour);
    visuals->mSecondColour = unpack(look == StarLook::kStar ? kPlainColour : kFireColour);
    visuals->mRadiusOverride = look == StarLook::kStar ? 1.3f : 1.2f;
    // The impact is 0.1 larger than the shot's body in each case: 0.5 for the stars with radius
    // 0.4, and 0.6 for the vortex shot with radius 0.5.
    visuals->mImpactRadius = look == StarLook::kVortex ? 0.6f : 0.5f;
}

bool countCondition(G::ShotContext& context)
{
    // The counter is what makes a returning star turn back. True is returned even without a shot,
    // so the result says nothing about whether anything was counted.
    if (context.mpShot)
        context.mpShot->incrementCounter();
    return true;
}

// The tiers share speed, damage and lifetime; turnRate is all that sets them apart, so a higher
// tier's star follows its target more tightly.
void buildStarShot(G::CShot* shot, void* presentation, float turnRate)
{
    fillPresentation(static_cast<G::ShotVisuals*>(presentation), StarLook::kStar);
    if (!shot)
        return;
    shot->setRadius(0.4f);
    // At a speed of 7 this lets the star cover about 14 units before it expires. Since arrival is
    // disabled below, the lifetime is what bounds a flight that hits nothing.
    shot->setLifetime(2.0f);
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        motion->mTurnRate = 0.0f; // the set-ups below add the whole rate
        motion->setSpeed(shot, 7.0f);
        motion->launch(shot, 1, turnRate, 0.0f);
        motion->disableArrival();
        motion->flyStraightWhenTargetLost();
    }
    appendActorHit(shot, kBeep, 4.0f, kStarDamageFlags);
    // A wall ends this star at once, unlike the fire star, which only turns back there.
    appendDetonate(addShotTrigger<G::ShotTrigger_WorldContact>(shot), false);
    appendEndings(shot);
    shot->setMarked(1);
}

// Serves both the fire throw and the searing winds. The star flies out over distance and comes
// back to end its motion, so the distance here should match the length of the warning line drawn
// for it: 12 for the throw, 16 for the winds.
void buildFireStarShot(G::CShot* shot, void* presentation, float speed, float distance, float damage)
{
    fillPresentation(static_cast<G::ShotVisuals*>(presentation), StarLook::kFire);
    if (!shot)
        return;
    shot->setRadius(0.4f);
    // A backstop and not the usual end. At speed 13 over 12 units the way out takes about 0.9
    // seconds and the way back at 7.8 about 1.5, before easing, well under 10.
    shot->setLifetime(10.0f);
    if (auto* motion = G::createShotMotion<G::ReturningShotMotion>(shot)) {
        motion->launch(shot, 0, speed, distance, 0.0f);
        motion->setEasing(0, 1.0f);
        motion->setReturnSpeed(0.6f * speed);
        motion->clearHitsOnReturn();
        // Only its counter turns it early: touching its thrower at the
        // launch, or a fighter of its own team, does not.
        motion->setTurnOnFirstHit(false);
    }
    appendActorHit(shot, kCollide, damage, kFireDamageFlags);
    // A wall turns the star back at its next update; it never detonates there.
    if (auto* contact = addShotTrigger<G::ShotTrigger_WorldContact>(shot)) {
        // The If gets a condition and no blocks to run. Evaluating the condition raises the shot's
        // counter, and that is the whole effect. The condition is made in the shot's arena because
        // this record is gone when the scope ends.
        G::IfParams turn;
        turn.mpCondition = inShotArena<CountCondition>(shot);
        appendShotBlock(contact->mBlocks, "SB_If", &turn);
    }
    appendEndings(shot);
    shot->setMarked(1);
}

void buildVortexShot(G::CShot* shot, void* presentation)
{
    fillPresentation(static_cast<G::ShotVisuals*>(presentation), StarLook::kVortex);
    if (!shot)
        return;
    shot->setRadius(0.5f);
    shot->setLifetime(6.0f);
    if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot)) {
        motion->launch(shot, 9.0f, 20.0f, 0.0f);
        // Bends an otherwise straight flight, so the twelve shots launched as a ring curl outwards
        // instead of leaving as plain spokes.
        motion->addTurnRate(150.0f);
    }
    appendActorHit(shot, kCollide, 4.0f, 0);
    appendDetonate(addShotTrigger<G::ShotTrigger_WorldContact>(shot), false);
    appendEndings(shot);
    shot->setMarked(1);
}

// ---- shot salvos ----------------------------------------------------------------

uint32_t appendShots6(G::Timeline& list, const G::ShootProjectileParams& first, const G::ShootProjectileParams& second,
                      const G::ShootProjectileParams& third, const G::ShootProjectileParams& fourth,
                      const G::ShootProjectileParams& fifth, const G::ShootProjectileParams& sixth)
{
    // The references usually bind to temporaries from launchOf. Those live until the caller's
    // whole statement ends, so their addresses hold for the length of this call.
    const uint32_t k = AttackStep::kShootProjectile;
    return AttackStep::appendTimelineElements(list, ElementRecord{k, &first}, ElementRecord{k, &second},
                                              ElementRecord{k, &third}, ElementRecord{k, &fourth},
                                              ElementRecord{k, &fifth}, ElementRecord{k, &sixth});
}

// Same as appendShots6 for the five-shot salvos of the champion's fire throw and searing winds.
// The shots join the list in argument order, and the result is what appendTimelineElements
// returns.
uint32_t appendShots5(G::Timeline& list, const G::ShootProjectileParams& first, const G::ShootProjectileParams& second,
                      const G::ShootProjectileParams& third, const G::ShootProjectileParams& fourth,
                      const G::ShootProjectileParams& fifth)
{
    const uint32_t k = AttackStep::kShootProjectile;
    return AttackStep::appendTimelineElements(list, ElementRecord{k, &first}, ElementRecord{k, &second},
                                              ElementRecord{k, &third}, ElementRecord{k, &fourth},
                                              ElementRecord{k, &fifth});
}

// ---- abilities --------------------------------------------------------------------

void buildThrow(G::CAbility* ability)
{
    if (!ability)
        return;
    // Both branches get the same turn, so the unit faces its target whatever the gate answers.
    G::AbilityIfParams facingGate;
    facingGate.mpCondition = gate(kPlain);
    const G::FacingParams aim = turnToTarget(true, true);
    facingGate.mThen.append(G::createTimelineElement(AttackStep::kSetFacingDirection, &aim));
    facingGate.mElse.append(G::createTimelineElement(AttackStep::kSetFacingDirection, &aim));

    G::AbilityIfParams shots[kTierCount];
    gateBranches(shots, kDownward);
    const char* champion = kStarShots[kElite2];
    // Three pairs at 40 degrees to either side of the target, with launch values 0, 2 and -2. The
    // stars start off target and their guided motion swings them back in from both sides.
    appendShots6(shots[0].mThen, launchOf(champion, true, 40.0f), launchOf(champion, true, -40.0f),
                 launchOf(champion, true, 40.0f, 2.0f), launchOf(champion, true, -40.0f, 2.0f),
                 launchOf(champion, true, 40.0f, -2.0f), launchOf(champion, true, -40.0f, -2.0f));
    // The middle tier throws three stars with no angle, told apart only by their launch value.
    for (float valueA : {0.0f, 1.5f, -1.5f})
        appendShot(shots[1].mThen, launchOf(kStarShots[kElite1], true, 0.0f, valueA));
    appendShot(shots[2].mThen, launchOf(kStarShots[kPlain], true));
    // Comes last because the timeline's elements are made from these gates during the call. A
    // branch filled afterwards would come too late.
    appendThrowTimeline(ability->mTimeline, facingGate, shots);
}

void buildThrowFire(G::CAbility* ability)
{
    if (!ability)
        return;
    G::AbilityIfParams warnings[kTierCount];
    gateBranches(warnings, kDownward);
    // The length of 12 is the distance the fire stars fly. The 1.1 seconds run past the 0.9
    // wind-up, so the lines are still up at the release.
    const auto fireLine = [](float yaw) { return line(12.0f, 1.1f, 0.4f, yaw); };
    // These yaws must match the angles of the champion's launches below: the middle, then 10, 20,
    // -10 and -20. The middle line passes the special yaw where its launch passes no angle. A
    // launch without its line would arrive unannounced.
    AbilityTimeline::appendBehaviorLists5(warnings[0].mThen, fireLine(kUseRecordRotation), fireLine(10.0f),
                                          fireLine(20.0f), fireLine(-10.0f), fireLine(-20.0f));
    for (float yaw : {kUseRecordRotation, 10.0f, -10.0f})
        warnings[1].mThen.append(nested(fireLine(yaw)));
    warnings[2].mThen.append(nested(fireLine(kUseRecordRotation)));

    G::AbilityIfParams shots[kTierCount];
    gateBranches(shots, kDownward);
    const char* champion = kFireShots[kElite2];
    appendShots5(shots[0].mThen, launchOf(champion, false), launchOf(champion, false, 10.0f), launchOf(champion, false, 20.0f),
                 launchOf(champion, false, -10.0f), launchOf(champion, false, -20.0f));
    // The same three directions as the middle tier's warning lines above.
    for (float angle : {0.0f, 10.0f, -10.0f})
        appendShot(shots[1].mThen, launchOf(kFireShots[kElite1], false, angle));
    appendShot(shots[2].mThen, launchOf(kFireShots[kPlain], false));
    appendThrowFireTimeline(ability->mTimeline, warnings, shots);
}

void buildSearingWinds(G::CAbility* ability)
{
    if (!ability)
        return;
    // Both arrays are indexed by tier and not by branch, hence the lookups through kUpward and
    // kDownward. For example, warnings[0] reads kParam[kElite2], which is 0.9, while turns[0]
    // reads kTurn[kPlain], which is 55.
    constexpr float kTurn[kTierCount] = {55.0f, 75.0f, 100.0f};
    constexpr float kParam[kTierCount] = {0.4f, 0.6f, 0.9f};
    G::AbilityIfParams turns[kTierCount];
    gateBranches(turns, kUpward);
    for (uint32_t i = 0; i < kTierCount; ++i) {
        G::FacingParams track;
        track.initWithMode(0);
        track.setRate(G::makeFloatValue(kTurn[kUpward[i]]));
        track.setLifetime(10.0f);
        turns[i].mThen.append(G::createTimelineElement(AttackStep::kSetFacingDirection, &track));
    }
    G::AbilityIfParams warnings[kTierCount];
    gateBranches(warnings, kDownward);
    // One line is enough for each tier because none of its shots has an angle. Its length of 16 is
    // the distance the wind stars fly; the tier changes only the opacity.
    for (uint32_t i = 0; i < kTierCount; ++i)
        warnings[i].mThen.append(nested(line(16.0f, 0.5f, kParam[kDownward[i]], kUseRecordRotation)));

    G::AbilityIfParams shots[kTierCount];
    gateBranches(shots, kDownward);
    const char* champion = kWindShots[kElite2];
    // Five shots in even steps of -3 in the launch value, from 0 to -12. The middle tier takes the
    // first three of these steps, and the plain tier takes 0 and -6, leaving a gap twice as wide.
    appendShots5(shots[0].mThen, launchOf(champion, false), launchOf(champion, false, 0.0f, -3.0f),
                 launchOf(champion, false, 0.0f, -6.0f), launchOf(champion, false, 0.0f, -9.0f),
                 launchOf(champion, false, 0.0f, -12.0f));
    for (float valueA : {0.0f, -3.0f, -6.0f})
        appendShot(shots[1].mThen, launchOf(kWindShots[kElite1], false, 0.0f, valueA));
    for (float valueA : {0.0f, -6.0f})
        appendShot(shots[2].mThen, launchOf(kWindShots[kPlain], false, 0.0f, valueA));
    appendSearingWindsTimeline(ability->mTimeline, turns, warnings, shots);
}

void buildInfernalVortex(G::CAbility* ability)
{
    if (!ability)
        return;
    // The duration equals the 0.9 wind-up in appendVortexTimeline, so the warning ends as the ring
    // is launched. It sets a radius and no line size, and so goes through spawn and not spawnLine.
    WarningIndicatorDef def = warningRecord(0.9f, 0.6f);
    def.mRadius = G::makeFloatValue(8.0f);
    def.mFillDelay = G::makeFloatValue(0.0f);
    G::TimelineElementList warning = WarningIndicators::spawn(def);
    appendVortexTimeline(ability->mTimeline, warning);
}

// Hands out views of the static tables and copies nothing. They stay valid for as long as the
// program runs, and the rows appear in table order.
UnitLinks links() { return {gAbilities, gShots}; }

} // namespace Kiv::Solvane::ShurikenAbilities
