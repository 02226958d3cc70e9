// Morthane's unit: the boss frame, the five melee strikes and the static
// linker of all of the boss's definitions.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane_Bossfight.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/AttributeCompareCondition.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GlintCrown.h"
#include "Common/Behaviors/MonsterBehaviors/BossBuffs.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/Powers/ChanceCondition.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/EnemyQueries.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Kiv::Solvane::Morthane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace K = AttackStep;

// Tag for the intangibility given in buildDeath. The other tagged buff steps further down each
// hash a string of their own, so no two of them share a tag; a new tagged step should get a new
// string as well.
const uint32_t kDeathIntangibilityTag = hashFnv1a("Abilities_Boss_Morthane:1");

namespace {

// Shared by the hit reaction buff, the spawn and the lunge, so changing the path changes the sound
// in all three.
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kSpawnPfx = "build://Effects/CombatCommon/EnemySpawn/EnemySpawn.pfx";
constexpr const char* kDeathExertion = "event:/Combat/BOSSES/Morthane/Exertions_Morthane_Death";
constexpr const char* kGlintPfx = "build://Effects/Characters/Enemies/ThornKeep/Daggers/ThornKeep_Daggers_Glint/"
                                  "ThornKeep_Daggers_Glint.pfx";
constexpr const char* kLungePfx = "build://Effects/Characters/Enemies/Morthane/Morthane_Lunge/Morthane_Lunge.pfx";
constexpr const char* kBackAttackPfx =
    "build://Effects/Characters/Enemies/Morthane/Morthane_BackAttack/Morthane_BackAttack.pfx";
constexpr const char* kSlashPfx = "build://Effects/Characters/Enemies/Morthane/Morthane_Slash/Morthane_Slash.pfx";
constexpr const char* kSpinKickPfx =
    "build://Effects/Characters/Enemies/Morthane/Morthane_SpinKick/Morthane_SpinKick.pfx";
constexpr const char* kDoubleStrikePfx =
    "build://Effects/Characters/Enemies/Morthane/Morthane_DoubleStrike/Morthane_DoubleStrike.pfx";
constexpr const char* kPursuitSound = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Pursuit";
constexpr const char* kDoubleStrikePrep = "event:/Combat/BOSSES/Morthane/Combat_Morthane_DoubleStrike_Prep";
constexpr const char* kDoubleStrikeSound = "event:/Combat/BOSSES/Morthane/Combat_Morthane_DoubleStrike";
constexpr const char* kKickSound = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Kick";
constexpr const char* kSlashPrep = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Slash_Prep";
constexpr const char* kSlashSound = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Slash";
constexpr const char* kSpinKickSound = "event:/Combat/BOSSES/Morthane/Combat_Morthane_SpinKick";

constexpr uint32_t kAnimSpawn = 0x3a224d98;
constexpr uint32_t kAnimTaunt = 0xbc9c8463;
constexpr uint32_t kAnimTauntSecond = 0xe888ba1d;
constexpr uint32_t kAnimLunge = 0x67d158ec;
constexpr uint32_t kAnimBackAttack = 0xa203daae;
constexpr uint32_t kAnimSlash = 0x712f5a8a;
constexpr uint32_t kAnimSpinKick = 0xfb270c13;
constexpr uint32_t kAnimDoubleStrike = 0x01eb2a02;

// The attribute that buildHitReactionBuff compares with the damage of a hit to tell a surviving
// boss from a killed one.
constexpr uint8_t kHealth = 0;
// Angles at or below this take the record's own rotation.
constexpr float kRecordRotation = -500.0f;
// Search range for the hostile that the arena spawn hands to its leap. It is twice the 30 that the
// blinks and the leap's follow-ups use.
constexpr float kArenaSpawnRange = 60.0f;

// The two pairs differ in the first field only: 1 takes the lock or block, 0 gives it back. A
// builder that adds a raised record also has to add its counterpart on the way out.
const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// ---- shared terms ---------------------------------------------------------------

void opening(G::Timeline& list)
{
    // Movement is locked first, abilities second. A builder that starts with this ends with
    // closing or with the two release records added by hand, as the kick does.
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
}

// Unlock then unblock, or the other way round.
void closing(G::Timeline& list, bool unlockFirst)
{
    // Both orders give back the same two things that opening took, with no wait between them, so
    // the flag settles only which element runs first. The lunge, the blinks, the pursuit with its
    // success and the leaps pass false; the spawn, the death and the other four strikes pass true.
    if (unlockFirst) {
        Steps::add(list, K::kLockMovement, &kUnlock);
        Steps::add(list, K::kLockAbilities, &kUnblock);
    } else {
        Steps::add(list, K::kLockAbilities, &kUnblock);
        Steps::add(list, K::kLockMovement, &kUnlock);
    }
}

// No builder has a step that takes Buff_Engaged off again; they rely on the tracking flag set in
// this record.
void engaged(G::Timeline& list)
{
    G::ApplyBuffParams record("Buff_Engaged");
    record.mTarget = G::kTargetsOwner;
    record.mbTrackApplied = 1; // taken off when the ability stops
    Steps::add(list, K::kApplyBuff, &record);
}

void flash(G::Timeline& list, float timing)
{
    G::ShaderFlashParams record = ThornKeep::flash(timing);
    Steps::shaderFlash(list, record);
}

// Returns the record without playing it, so that a caller can still set a duration, a speed or a
// radius factor before Steps::playPfx. The radius is the unscaled one: the lunge passes 12 and
// then multiplies it by the projection size through setRadiusFactor.
G::PfxParams shadowEffect(const char* path, bool follow, float radius)
{
    G::PfxParams record;
    record.setPath(path).setAttachOrigin();
    record.setFollow(follow);
    record.setColor(kShadowColour);
    record.setColorParameter("Color2", kShadowSecondColour);
    record.setRadius(radius);
    return record;
}

// Uses the same two shadow colours as shadowEffect, but sits on a joint instead of the attach
// origin and sets neither radius nor duration, so those keep the record's defaults.
void glint(G::Timeline& list, const char* joint)
{
    G::PfxParams record;
    record.setPath(kGlintPfx).setJoint(joint).setFollow(true);
    record.setColor(kShadowColour);
    record.setColorParameter("Color2", kShadowSecondColour);
    Steps::playPfx(list, record);
}

// Only the lunge's sound and the back attack's kick pass false here and are left unmarked; the
// other callers mark the sound to stop at the finish.
void sound(G::Timeline& list, const char* event, bool stopAtCompletion)
{
    G::SoundParams record(0);
    record.setFMODEventPath(event);
    if (stopAtCompletion)
        record.setStopAtFinish();
    Steps::add(list, PresentationKind::kSound3D, &record);
}

// With atTempo the playback speed is ThornKeep's attack rate, which belongs with the waits made by
// tempoWait. Without it the speed is a constant 1.0, as in the four strikes after the lunge.
void animation(G::Timeline& list, uint32_t hash, bool atTempo)
{
    G::PlayAnimationParams record;
    record.init(hash);
    if (atTempo)
        record.setSpeed(ThornKeep::attackRate());
    else
        record.setSpeed(G::makeFloatValue(1.0f));
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

// Waits the seconds multiplied by the attack tempo, while Steps::wait takes them as given. The
// choice matters next to a warning with mbTimeScaled set: a 0.6 s warning followed by tempoWait of
// 0.6 stretches and shrinks together with it, so the hit still falls at the warning's end.
void tempoWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

// Face target, tracking (optionally with the second turn option), or once.
void faceTracking(G::Timeline& list, bool secondOption)
{
    G::FacingParams record;
    record.initWithMode(0);
    if (secondOption)
        record.setOptionB();
    Steps::add(list, K::kSetFacingDirection, &record);
}

// Clearing option D is what separates this from faceTracking with its second option. The slash and
// the double strike track for 0.2 s and then call this, so from that moment the target can step
// out of the cone.
void faceOnce(G::Timeline& list)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setOptionB();
    record.clearOptionD();
    Steps::add(list, K::kSetFacingDirection, &record);
}

// Many helpers return a finished element list instead of adding to a timeline. This hangs such a
// list into the timeline as a single AB_BehaviorList element. The list is taken by value, so
// callers pass a temporary or move their own.
void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

// An AB_If that holds while the boss carries the ooze attunement; its
// then-list holds the one list.
void oozeBranch(G::Timeline& list, G::TimelineElementList hit)
{
    // The other side stays empty, so a boss without the attunement gets no extra hit. The branch
    // is part of the list in both cases and is decided when the run reaches it, not when the
    // ability is built.
    G::Timeline then;
    behaviorList(then, std::move(hit));
    G::Timeline otherwise;
    Steps::branch(list, BuffStackCondition::create(hashFnv1a(kOozeAttunement), 0, 0), then, otherwise);
}

// The definition that drew the warning also gives the hit its radius, angle and damage, so the two
// cannot drift apart. The projection scale goes in as a callback rather than as a number.
G::TimelineElementList coneHit(const WarningIndicatorDef& shape)
{
    return TargetQuery::fromDefinition(shape, true, &EnemyScaling::projectionScale);
}

// The strike's cone hit, then its ooze branch.
void coneHitWithOoze(G::Timeline& list, Strike strike)
{
    // An attuned boss deals both hits to a target in the cone, since they cover the same area with
    // no wait between them. For the back attack that is 20 + 15 = 35 by the definitions.
    behaviorList(list, coneHit(strikeShape(strike)));
    oozeBranch(list, coneHit(oozeShape(strike)));
}

// The boss turned around: the negated unit forward vector on the ground
// plane (the caster's facing, (1, 0) without one), as mode 4's direction.
Kiv::Math::Vector3 oppositeFacing(G::TimelineContext& context)
{
    // The start value is what remains when the helper writes nothing, so the result is a usable
    // direction in that case too. The helper's second component is the world z: a facing of (0.6,
    // 0.8) comes back as (-0.6, 0, -0.8).
    Kiv::Math::Vector2 forward{1.0f, 0.0f};
    EnemyAbilities::ownerFacingDirection(G::BlockContextRef(context), context.getOwnerActor(), forward);
    return {-forward.x, 0.0f, -forward.y};
}

// ---- the definition tables --------------------------------------------------------

// The blinks: one builder, the ability it queues as its argument.
constexpr uint32_t kToFracture = hashFnv1a("Boss_Morthane_ShadowFracture");
// Each of these hashes has to match a name in gAbilities. Nothing compares them at compile time,
// so renaming a table row means changing the string here too.
constexpr uint32_t kToFractureAttuned = hashFnv1a("Boss_Morthane_ShadowFracture_Attuned");
constexpr uint32_t kToPursuit = hashFnv1a("Boss_Morthane_ShadowPursuit");
constexpr uint32_t kToPursuitAttuned = hashFnv1a("Boss_Morthane_ShadowPursuit_Attuned");

// The thunks take a builder as a template argument and call it with the ability alone. Builders
// with an extra flag therefore need a function of their own for each variant, and this wrapper and
// its siblings below bind the flag at compile time.
template <bool Attuned>
void fractureOf(G::CAbility* ability)
{
    buildShadowFracture(ability, Attuned);
}

template <bool Attuned>
void fractureShotOf(G::CShot* shot, void* presentation)
{
    buildShadowFractureShot(shot, presentation, Attuned);
}

template <bool Attuned>
void pursuitOf(G::CAbility* ability)
{
    buildPursuit(ability, Attuned);
}

// The hash of the queued ability is itself a template argument, so the kTo constants above have to
// be constant expressions.
template <uint32_t Queued>
void blinkTo(G::CAbility* ability)
{
    buildBlink(ability, Queued);
}

template <bool Attuned>
void graspOf(G::CAbility* ability)
{
    buildShadowGrasp(ability, Attuned);
}

template <bool Attuned>
void clawOf(G::CAbility* ability)
{
    buildShadowClaw(ability, Attuned);
}

// Here the bound flag is the direction and not the attunement: true builds the reverse core shot.
template <bool Reverse>
void coreShotOf(G::CShot* shot, void* presentation)
{
    buildShadowCoreShot(shot, presentation, Reverse);
}

template <bool Attuned>
void thrownShotOf(G::CShot* shot, void* presentation)
{
    buildShadowGraspThrownShot(shot, presentation, Attuned);
}

// Several rows share a builder: the leap's follow-ups, ShurikenKick and the two Success names are
// entries of their own over builders used elsewhere in the table. An edit to buildShadowKick, for
// example, changes three abilities: ShadowKick, ShurikenKick and Morthane_Leap_Followup_3. Queue
// steps refer to a row by the hash of its name.
G::AbilityDefinitionRecord gAbilities[] = {
    {"Boss_Morthane_Hit_Reaction", &abilityThunk<&buildHitReaction>, nullptr},
    {"Boss_Morthane_Spawn", &abilityThunk<&buildSpawn>, nullptr},
    {"Boss_Morthane_Arena_Spawn", &abilityThunk<&buildArenaSpawn>, nullptr},
    {"Boss_Morthane_Taunt", &abilityThunk<&buildTaunt>, nullptr},
    {"Boss_Morthane_Death", &abilityThunk<&buildDeath>, nullptr},
    {"Boss_Morthane_ShadowFracture", &abilityThunk<&fractureOf<false>>, nullptr},
    {"Boss_Morthane_ShadowFracture_Attuned", &abilityThunk<&fractureOf<true>>, nullptr},
    {"Boss_Morthane_ShadowCharge", &abilityThunk<&buildShadowCharge>, nullptr},
    {"Boss_Morthane_ShadowCharge_Attuned", &abilityThunk<&buildShadowChargeAttuned>, nullptr},
    {"Boss_Morthane_ShadowKick", &abilityThunk<&buildShadowKick>, nullptr},
    {"Boss_Morthane_ShurikenKick", &abilityThunk<&buildShadowKick>, nullptr},
    {"Boss_Morthane_ShadowGrasp", &abilityThunk<&graspOf<false>>, nullptr},
    {"Boss_Morthane_ShadowGrasp_Attuned", &abilityThunk<&graspOf<true>>, nullptr},
    {"Boss_Morthane_Lunge", &abilityThunk<&buildLunge>, nullptr},
    {"Boss_Morthane_BackAttack", &abilityThunk<&buildBackAttack>, nullptr},
    {"Boss_Morthane_Slash", &abilityThunk<&buildSlash>, nullptr},
    {"Boss_Morthane_SpinKick", &abilityThunk<&buildSpinKick>, nullptr},
    {"Boss_Morthane_DoubleStrike", &abilityThunk<&buildDoubleStrike>, nullptr},
    {kLeap, &abilityThunk<&buildLeap>, nullptr},
    {"Morthane_Leap_Followup_0", &abilityThunk<&buildLeap>, nullptr},
    {"Morthane_Leap_Followup_1", &abilityThunk<&fractureOf<false>>, nullptr},
    {"Morthane_Leap_Followup_2", &abilityThunk<&pursuitOf<false>>, nullptr},
    {"Morthane_Leap_Followup_3", &abilityThunk<&buildShadowKick>, nullptr},
    {kLeapPhase3, &abilityThunk<&buildLeapPhase3>, nullptr},
    {"Morthane_Blink_ToShadowFracture", &abilityThunk<&blinkTo<kToFracture>>, nullptr},
    {"Morthane_Blink_ToShadowFracture_Attuned", &abilityThunk<&blinkTo<kToFractureAttuned>>, nullptr},
    {"Morthane_Blink_ToShadowPursuit", &abilityThunk<&blinkTo<kToPursuit>>, nullptr},
    {"Morthane_Blink_ToShadowPursuit_Attuned", &abilityThunk<&blinkTo<kToPursuitAttuned>>, nullptr},
    {"Boss_Morthane_ShadowPursuit", &abilityThunk<&pursuitOf<false>>, nullptr},
    {"Boss_Morthane_ShadowPursuit_Attuned", &abilityThunk<&pursuitOf<true>>, nullptr},
    {"Boss_Morthane_ShadowPursuit_Success", &abilityThunk<&buildPursuitSuccess>, nullptr},
    {"Boss_Morthane_ShadowPursuit_Success_Attuned", &abilityThunk<&buildPursuitSuccess>, nullptr},
    {"Boss_Morthane_ShadowClaw", &abilityThunk<&clawOf<false>>, nullptr},
    {"Boss_Morthane_ShadowClaw_Attuned", &abilityThunk<&clawOf<true>>, nullptr},
};
// Adding or removing a row means changing this count in the same edit. The check catches a row
// lost or doubled by accident.
static_assert(std::size(gAbilities) == 34);

// The claw's target marker is the one row that uses the shared marker thunk instead of a builder
// of this boss.
G::BuffDefinitionRecord gBuffs[] = {
    {kPersistent, &buffThunk<&buildPersistent>, nullptr},
    {kHitReactionBuff, &buffThunk<&buildHitReactionBuff>, nullptr},
    {"Buff_Boss_Morthane_RainOfFire", &buffThunk<&buildRainOfFire>, nullptr},
    {"Buff_Boss_Morthane_ShadowCore", &buffThunk<&buildShadowCore>, nullptr},
    {kCoreExplosion1, &buffThunk<&buildShadowCoreExplosion1>, nullptr},
    {kCoreExplosion2, &buffThunk<&buildShadowCoreExplosion2>, nullptr},
    {kGraspCurse, &buffThunk<&buildShadowGraspCurse>, nullptr},
    {"Buff_Morthane_ShadowRoomVortex", &buffThunk<&buildShadowRoomVortex>, nullptr},
    {kClawFireShot, &buffThunk<&buildShadowClawFireShot>, nullptr},
    {kClawTargetMarker, &markerBuffThunk, nullptr},
};
static_assert(std::size(gBuffs) == 10);

// Builders of shots also receive a presentation pointer. The ones below cast it to ShotVisuals and
// test it for null before they write an effect path into it.
G::ShotDefinitionRecord gShots[] = {
    {"Morthane_ShadowFracture_Shot", &shotThunk<&fractureShotOf<false>>, nullptr},
    {"Morthane_ShadowFracture_Shot_Attuned", &shotThunk<&fractureShotOf<true>>, nullptr},
    {kCoreShot, &shotThunk<&coreShotOf<false>>, nullptr},
    {kCoreShotReverse, &shotThunk<&coreShotOf<true>>, nullptr},
    {"Boss_Morthane_ShadowCharge_Shot", &shotThunk<&buildShadowChargeShot>, nullptr},
    {"Boss_Morthane_ShadowCharge_Attuned_Shot", &shotThunk<&buildShadowChargeAttunedShot>, nullptr},
    {"Boss_Morthane_Shadowkick_Attack_SelfProjectile", &shotThunk<&buildShadowKickShot>, nullptr},
    {"Boss_Morthane_ShadowGrasp_ThrownProjectile", &shotThunk<&thrownShotOf<false>>, nullptr},
    {"Boss_Morthane_ShadowGrasp_ThrownProjectile_Attuned", &shotThunk<&thrownShotOf<true>>, nullptr},
    {"Boss_Morthane_ShadowPursuit_ShadowEffect", &shotThunk<&buildPursuitShadowEffect>, nullptr},
    {kClawShot, &shotThunk<&buildShadowClawShot>, nullptr},
};
static_assert(std::size(gShots) == 11);

// Its constructor does the linking during static initialisation. The game statics are initialised
// explicitly first, because C++ leaves the order between translation units open and the links
// should not depend on it.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
// Has to stay below the three tables. Within a translation unit objects are initialised in the
// order of their definitions, so an earlier linker could run before the tables are filled.
const Linker gLinker;

// The queue's fallback target: where the boss stands.
void ownPosition(const G::BlockContextRef&, G::CActor* actor, Kiv::Math::Vector3& out)
{
    // Without an actor the output keeps the value the caller put in.
    if (actor)
        out = actor->getPosition();
}

// Passed to the death's release as a callback. The limit of 0 means that a single stack already
// counts.
bool carriesTeleportOut(G::TimelineContext& context)
{
    return hasBuffStacks(context.getOwnerActor(), hashFnv1a("Buff_Boss_Narrative_TeleportOut"), 0);
}

} // namespace

// ---- shapes -----------------------------------------------------------------------

WarningIndicatorDef strikeShape(Strike strike)
{
    // Every shape serves as the warning and, through the target queries, as the hit, so a changed
    // size moves both. The duration matches the wait before the hit in the builder: 0.6 for the
    // back attack, 0.9 for the slash, 0.7 for the spin kick. The lunge is the exception: its 0.6
    // ends as the dash starts, 0.3 before its hit.
    WarningIndicatorDef def;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mColourKind = 9;
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mbOnOwner = 1;
    def.mDamageOptions = 0xa02000;
    def.mConeAngleIndex = 3;
    // The lunge is a line, the spin kick a circle and the remaining cases are cones. Fields a case
    // leaves alone keep the definition's defaults, so the builder has to pick the spawn and query
    // functions that fit: the line versions, the plain spawn with the circle query, or the cone
    // versions.
    switch (strike) {
    case Strike::kLunge:
        def.mLineLength = G::makeFloatValue(12.0f);
        def.mLineHalfWidth = G::makeFloatValue(1.5f);
        def.mDamage = G::makeFloatValue(20.0f);
        def.mDuration = G::makeFloatValue(0.6f);
        break;
    case Strike::kBackAttack:
        def.mConeRadius = G::makeFloatValue(6.5f);
        def.mConeAngle = 150.0f;
        def.mDamage = G::makeFloatValue(20.0f);
        def.mDuration = G::makeFloatValue(0.6f);
        break;
    case Strike::kSlash:
        def.mConeRadius = G::makeFloatValue(7.0f);
        def.mConeAngle = 150.0f;
        def.mDamage = G::makeFloatValue(21.0f);
        def.mDuration = G::makeFloatValue(0.9f);
        break;
    case Strike::kSpinKick:
        def.mRadius = G::makeFloatValue(5.5f);
        def.mFillDelay = G::makeFloatValue(0.0f);
        def.mDamage = G::makeFloatValue(15.0f);
        def.mDuration = G::makeFloatValue(0.7f);
        break;
    // kCount shares this case, so passing it gives the double strike's shape. This cone also
    // replaces the angle index 3 set above with 0, which goes with its 60 degrees.
    case Strike::kDoubleStrike:
    case Strike::kCount:
        def.mConeRadius = G::makeFloatValue(7.0f);
        def.mConeAngle = 60.0f;
        def.mConeAngleIndex = 0;
        def.mDamage = G::makeFloatValue(25.0f);
        def.mDuration = G::makeFloatValue(0.6f);
        break;
    }
    return def;
}

WarningIndicatorDef oozeShape(Strike strike)
{
    // Starting from the strike's own shape keeps the ooze hit on exactly the same area. Only the
    // damage and its options change, and the 15 is the same whatever the strike deals: 20 for the
    // lunge or 25 for the double strike.
    WarningIndicatorDef def = strikeShape(strike);
    def.mDamage = G::makeFloatValue(15.0f);
    def.mDamageOptions = 0x4000000;
    return def;
}

// ---- the frame ----------------------------------------------------------------------

void buildPersistent(G::CBuff* buff)
{
    // The blocks added below hang under the while-active trigger. If no script comes back for it,
    // the buff is left without them.
    G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger());
    if (!held)
        return;
    // The health calculator takes two integer parameters and so gets a record of its own. The five
    // buffs in the loop need nothing beyond what bearerApply fills in.
    G::ApplyBuffParams scaling = Steps::bearerApply(hashFnv1a("Buff_ActorScaling_HealthCalculator"));
    scaling.mIntParam1 = G::makeIntValue(71);
    scaling.mIntParam2 = G::makeIntValue(0);
    Steps::block(held, G::BB_ApplyBuff::kHash, &scaling);
    for (const char* name : {"Buff_Standard_HitReaction", "Buff_Boss", "Buff_Boss_HitReaction_Morthane",
                             "Buff_Currency_GrantOnDeath", "Buff_EnemyActor"}) {
        const G::ApplyBuffParams apply = Steps::bearerApply(hashFnv1a(name));
        Steps::block(held, G::BB_ApplyBuff::kHash, &apply);
    }
    const G::HidePlaqueParams hidden{255, 0};
    Steps::block(held, hashFnv1a("BB_HidePlaque"), &hidden);
}

void buildHitReactionBuff(G::CBuff* buff)
{
    // The block tree is built from the inside out: the innermost lists are filled first, then hung
    // under the conditions, and the finished root is moved into the script that runs after damage
    // was received.
    G::BuffScript* hit = Steps::operation(buff, G::PostReceiveDamageTrigger());
    if (!hit)
        return;
    G::BuildingBlockList alive;
    BossBuffs::appendHitImpacts(alive, 0.1f, 0.4f, 1.0f);

    G::SoundParams beep(0);
    beep.setFMODEventPath(kDebugEvent);
    // Both branches play the same sound. The staggered one also cancels Buff_Stagger_Power, so the
    // first hit the boss survives uses the stagger up and the next one takes the plain branch
    // unless it was applied again.
    G::BuildingBlockList staggered;
    Steps::block(staggered, PresentationKind::kBuffSound3D, &beep);
    Steps::cancelBlock(staggered, hashFnv1a("Buff_Stagger_Power"));
    G::BuildingBlockList plain;
    Steps::block(plain, PresentationKind::kBuffSound3D, &beep);
    Steps::ifBlock(alive, BuffStackCondition::create(hashFnv1a("Buff_Stagger_Power"), 0, 0), staggered, plain);

    // This list stays empty, so a killing hit gives no reaction. With 50 health a hit of 30 takes
    // the alive side, as 50 is above 30; a hit of 50 does not, as 50 is not above 50.
    G::BuildingBlockList dead;
    G::BuildingBlockList root;
    // Damage is written off after the hit's triggers have run: the health
    // this hit leaves is above 0 when the health is above the damage.
    G::TypedValue32 taken;
    // A callback and not a number, because the damage is known only when a hit arrives, long after
    // the buff was built.
    taken.setCallback(&GlintCrown::damageToBeTaken);
    Steps::ifBlock(root, AttributeCompareCondition::create(kHealth, AttributeCompareCondition::kAbove, taken), alive,
                   dead);
    hit->addBlocks(std::move(root));
}

// Shakes the mesh and nothing else: no lock, no wait and no animation, so a hit does not take the
// boss's movement or abilities away.
void buildHitReaction(G::CAbility* ability)
{
    if (ability)
        Steps::shakeMesh(ability->mTimeline, 0.4f, 0.2f, 59.0f);
}

void buildSpawn(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::add(list, K::kResetDeathSink, nullptr);
    Steps::playAnimation(list, kAnimSpawn);
    Steps::sound3D(list, kDebugEvent);
    G::PfxParams effect;
    effect.setPath(kSpawnPfx).setAttachOrigin();
    effect.setFollow(false).setKillAtEnd(true);
    effect.setDuration(2.0f);
    effect.setColorFloat(1.0f, 0.2f, 0.0f);
    effect.setRadius(0.5f);
    Steps::playPfx(list, effect);
    // An unscaled wait: the spawn holds the boss for one second at any attack tempo.
    Steps::wait(list, 1.0f);
    closing(list, true);
}

void buildArenaSpawn(G::CAbility* ability)
{
    if (!ability)
        return;
    // Takes no lock and adds no wait. It only passes control on to the phase 3 leap, which does
    // its own locking and then picks a follow-up, so entering the arena already starts the boss's
    // chain of attacks.
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kResetDeathSink, nullptr);
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(kLeapPhase3);
    queue.mFlags[1] = 1; // forced
    queue.mFlags[5] = 1; // the nearest hostile
    // Without one: the boss's own position.
    queue.mFallback = 1;
    // The callback answers the fallback case. The blinks and the leap's follow-ups set the same
    // fallback without a callback and get a point ahead of the boss instead.
    queue.mpfnPosition = &ownPosition;
    queue.mRange = G::makeFloatValue(kArenaSpawnRange);
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::add(list, G::AB_QueueAbility::kHash, &queue);
}

void buildTaunt(G::CAbility* ability)
{
    if (ability)
        Steps::playAnimation(ability->mTimeline, kAnimTaunt, 0, kAnimTauntSecond);
}

void buildDeath(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    Steps::playAnimation(list, hashFnv1a("death"));
    Steps::sound3D(list, kDeathExertion);
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Intangibility"), -1.0f, false, kDeathIntangibilityTag, 0});
    Steps::applyBuff(list, "Buff_HidePlaque");
    // The event is raised while the boss still exists; his destruction is added further down,
    // after the release.
    Steps::levelEvent(list, kDeathEvent);
    // The teleport-out test is handed over as a function, so it is asked when the run gets here. A
    // buff gained during the death animation still counts.
    BossDeath::appendRelease(list, &carriesTeleportOut, 1.2f);
    Steps::destroyOwner(list);
    closing(list, true);
}

// ---- the strikes --------------------------------------------------------------------

void buildLunge(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // One definition serves the warning now and the line hit after the dash.
    WarningIndicatorDef shape = strikeShape(Strike::kLunge);
    opening(list);
    faceTracking(list, true);
    behaviorList(list, WarningIndicators::spawnLine(shape, kRecordRotation));
    flash(list, 0.25f);
    animation(list, kAnimLunge, true);
    glint(list, "armor_claw_r_jnt");
    glint(list, "armor_claw_l_jnt");
    sound(list, kPursuitSound, false);
    tempoWait(list, 0.6f);
    {
        // Ends the tracking started above: with option D cleared and a turn rate of 0 the boss no
        // longer swings after the target while he dashes.
        G::FacingParams still;
        still.initWithMode(0);
        still.clearOptionD();
        still.setRate(G::makeFloatValue(0.0f));
        Steps::add(list, K::kSetFacingDirection, &still);
    }
    {
        G::PfxParams effect = shadowEffect(kLungePfx, false, 12.0f);
        effect.setRadiusFactor(ThornKeep::projectionSize());
        Steps::playPfx(list, effect);
    }
    {
        // The dash is capped at 7.5 while the line of the hit is 12 long. A target farther away
        // than the boss can travel may therefore still be caught by the line drawn from where he
        // stops.
        G::DashParams dash;
        dash.setDestinationCallback(&EnemyQueries::abilityTargetPoint, -1.5f, false);
        dash.setMaximumDistance(7.5f);
        dash.setDuration(0.2f);
        dash.setSkipWallCheck(false);
        Steps::add(list, K::kDash, &dash);
    }
    tempoWait(list, 0.2f);
    // The two waits add up to 0.3 x tempo, the first of them as long as the dash at tempo 1. With
    // the 0.6 of the wind-up the hit falls 0.9 x tempo after the warning appeared.
    tempoWait(list, 0.1f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    Steps::add(list, K::kCallback, &marker);
    Steps::sound3D(list, kDebugEvent);
    // Takes the same rotation argument as the warning, so both go by the record's own rotation.
    // The ooze version repeats the line with 15 damage, which makes 35 for an attuned boss.
    behaviorList(list, TargetQuery::fromDefinitionLine(shape, true, kRecordRotation, &EnemyScaling::projectionScale));
    oozeBranch(list, TargetQuery::fromDefinitionLine(oozeShape(Strike::kLunge), true, kRecordRotation,
                                                     &EnemyScaling::projectionScale));
    tempoWait(list, 0.5f);
    closing(list, false);
}

void buildBackAttack(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    engaged(list);
    {
        // This turn has to come before the cones are spawned: they sit on the boss and would
        // otherwise open toward his old front. The direction is a callback read when the step
        // runs, and clearing option D makes it a single turn that does not track.
        G::FacingParams around;
        G::TypedVec3 direction;
        direction.setCallback(&oppositeFacing);
        around.initWithPoint(direction);
        around.setOptionB();
        around.clearOptionD();
        Steps::add(list, K::kSetFacingDirection, &around);
    }
    flash(list, 0.3f);
    animation(list, kAnimBackAttack, false);
    {
        G::PfxParams effect = shadowEffect(kBackAttackPfx, true, 6.5f);
        effect.setDuration(1.6f);
        Steps::playPfx(list, effect);
    }
    glint(list, "ball_r_jnt");
    // Two equal warnings are spawned at the same moment, each from a fresh record. The slash, the
    // spin kick and the double strike do the same, so a change to how a warning looks is drawn
    // twice over.
    for (int i = 0; i < 2; ++i) {
        WarningIndicatorDef shape = strikeShape(Strike::kBackAttack);
        behaviorList(list, WarningIndicators::spawnCone(shape));
    }
    sound(list, kDoubleStrikePrep, true);
    tempoWait(list, 0.6f);
    // The hit comes 0.6 x tempo after the warnings, the duration of the shape. With the recovery
    // of 1.2 the wait comes to 1.8 x tempo in all.
    coneHitWithOoze(list, Strike::kBackAttack);
    sound(list, kKickSound, false);
    tempoWait(list, 1.2f);
    closing(list, true);
}

void buildSlash(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    faceTracking(list, false);
    // The tracking lasts a fixed 0.2 s and the heading is settled before the warning appears, so
    // the cone the player sees is the cone that hits. At tempo 1 the hit falls 0.2 + 0.9 = 1.1 s
    // after the start.
    Steps::wait(list, 0.2f);
    faceOnce(list);
    engaged(list);
    flash(list, 0.3f);
    animation(list, kAnimSlash, false);
    {
        G::PfxParams effect = shadowEffect(kSlashPfx, true, 7.0f);
        effect.setDuration(1.5f);
        Steps::playPfx(list, effect);
    }
    sound(list, kSlashPrep, true);
    for (int i = 0; i < 2; ++i) {
        WarningIndicatorDef shape = strikeShape(Strike::kSlash);
        behaviorList(list, WarningIndicators::spawnCone(shape));
    }
    glint(list, "armor_claw_l_jnt");
    tempoWait(list, 0.9f);
    coneHitWithOoze(list, Strike::kSlash);
    sound(list, kSlashSound, true);
    tempoWait(list, 1.0f);
    closing(list, true);
}

void buildSpinKick(G::CAbility* ability)
{
    if (!ability)
        return;
    // No facing step is needed here, since the circle reaches equally far on all sides. This is
    // also the strike without an ooze branch.
    G::Timeline& list = ability->mTimeline;
    opening(list);
    engaged(list);
    flash(list, 0.3f);
    animation(list, kAnimSpinKick, false);
    {
        G::PfxParams effect = shadowEffect(kSpinKickPfx, true, 5.5f);
        effect.setDuration(3.0f);
        Steps::playPfx(list, effect);
    }
    sound(list, kSlashPrep, true);
    Steps::levelEvent(list, kSpinKickStarted);
    for (int i = 0; i < 2; ++i) {
        WarningIndicatorDef shape = strikeShape(Strike::kSpinKick);
        behaviorList(list, WarningIndicators::spawn(shape));
    }
    glint(list, "armor_claw_l_jnt");
    Steps::wait(list, 0.7f);
    sound(list, kSpinKickSound, true);
    // Five separate hits, 0.7, 0.8, 0.9, 1.0 and 1.1 s after the warning. Each one looks for its
    // targets anew, so someone who stays in the circle can be caught by all of them, 5 x 15 = 75
    // by the definition, while leaving early avoids the rest. The last pass waits out the recovery
    // in place of another gap.
    for (int hit = 0; hit < 5; ++hit) {
        behaviorList(list, TargetQuery::fromDefinitionCircle(strikeShape(Strike::kSpinKick), true,
                                                             &EnemyScaling::projectionScale));
        if (hit < 4)
            Steps::wait(list, 0.1f);
        else
            tempoWait(list, 1.0f);
    }
    closing(list, true);
}

void buildDoubleStrike(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    faceTracking(list, false);
    // Tracks for a fixed 0.2 s and then settles the heading, as in the slash. Both hits use that
    // one heading, because no later step turns the boss.
    Steps::wait(list, 0.2f);
    faceOnce(list);
    engaged(list);
    flash(list, 0.3f);
    animation(list, kAnimDoubleStrike, false);
    Steps::playPfx(list, shadowEffect(kDoubleStrikePfx, true, 7.0f));
    sound(list, kDoubleStrikePrep, true);
    glint(list, "armor_claw_r_jnt");
    glint(list, "armor_claw_l_jnt");
    for (int i = 0; i < 2; ++i) {
        WarningIndicatorDef shape = strikeShape(Strike::kDoubleStrike);
        behaviorList(list, WarningIndicators::spawnCone(shape));
    }
    tempoWait(list, 0.6f);
    sound(list, kDoubleStrikeSound, true);
    behaviorList(list, coneHit(strikeShape(Strike::kDoubleStrike)));
    // The warning for the second strike starts as the first one lands. Only its duration changes,
    // to the 0.4 that the wait below takes, so size and damage stay those of the first. Counted
    // from the first warning the strikes land at 0.6 and 1.0 x tempo.
    for (int i = 0; i < 2; ++i) {
        WarningIndicatorDef second = strikeShape(Strike::kDoubleStrike);
        second.mDuration = G::makeFloatValue(0.4f);
        behaviorList(list, WarningIndicators::spawnCone(second));
    }
    // The ooze hit of the first strike. The new warnings stand between it and its main hit, but no
    // wait does, so both land together; the second strike gets the pair from coneHitWithOoze.
    oozeBranch(list, coneHit(oozeShape(Strike::kDoubleStrike)));
    tempoWait(list, 0.4f);
    sound(list, kDoubleStrikeSound, true);
    coneHitWithOoze(list, Strike::kDoubleStrike);
    tempoWait(list, 1.1f);
    closing(list, true);
}

// ---- Shadow Charge and the kicks ---------------------------------------------------

namespace {

constexpr const char* kDashPrep = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Dash_Prep";
constexpr const char* kDashHeavy = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Dash_Attack_Heavy";
constexpr const char* kShadowNova = "event:/Combat/BOSSES/Morthane/Combat_Morthane_ShadowNova";
constexpr const char* kHandSigns = "event:/Combat/BOSSES/Morthane/Exertions_Morthane_HandSigns";
constexpr const char* kTeleportPrep = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Teleport_Prep_01";
constexpr const char* kDisappear = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Teleport_Disapper_01";
constexpr const char* kAppear = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Teleport_Appear_01";
constexpr const char* kSmokePfx =
    "build://Effects/Common/Ninja/Ninja_SmokeBomb_Invisibility/Ninja_SmokeBomb_Invisibility.pfx";
constexpr const char* kShadowKickPfx =
    "build://Effects/Characters/Enemies/Morthane/Morthane_ShadowKick/Morthane_ShadowKick.pfx";
constexpr const char* kStreamerPfx = "build://Effects/Prototyping/FromEmberwake/StreamerShot/StreamerShot.pfx";
constexpr const char* kChargeDashPfx = "build://Effects/Characters/Enemies/Zorva/Zorva_Dash/Zorva_Dash.pfx";
constexpr const char* kAttunedDashPfx =
    "build://Effects/Characters/Enemies/Zorva/Zorva_Enraged_Dash/Zorva_Enraged_Dash.pfx";
constexpr uint32_t kAnimChargeStart = 0x7346ce16;
constexpr uint32_t kAnimChargeLoop = 0xcb00088c;
constexpr uint32_t kAnimChargeBetween = 0xe29c33d5;
constexpr uint32_t kAnimChargeLast = 0xbb120cd2;
constexpr uint32_t kAnimKickStart = 0x2a647ee9;
constexpr uint32_t kAnimKickEnd = 0x13849038;
constexpr uint32_t kChargeEvent = 0xb7f77b45;
constexpr uint32_t kKickEvent = 0x4a445aa4;
constexpr uint32_t kTeleportKind = 0xdfb080a8; // "AB_Teleport"
// Distance between the target and the spot where the kick puts the boss. The lunge that follows
// covers up to 13, so it carries him 4 past a target that has not moved.
constexpr float kKickReach = 9.0f;
// The search step of the kick's landing on the navigation mesh.
constexpr float kKickProjectionStep = 1.0f;
const uint32_t kNovaIntangibleTag = hashFnv1a("Abilities_Boss_Morthane:ShadowCharge:1");
const uint32_t kNovaInvulnerableTag = hashFnv1a("Abilities_Boss_Morthane:ShadowCharge:2");
const uint32_t kKickInvulnerableTag = hashFnv1a("Abilities_Boss_Morthane:ShadowKick:1");
// The kick's vanish: from the smoke to the reappearance (0.1 + 0.7 s to
// the teleport, 0.3 s more to the appear sound) the boss is hidden,
// intangible and invulnerable. Left without a duration, the mesh and the
// plaque stayed hidden for the rest of the fight.
constexpr float kKickHiddenSeconds = 1.1f;

// The two charges share a builder and differ in this record alone. At tempo 1 the plain one takes
// 0.2 + 2 x (0.6 + 0.4 + 0.1 + 0.6) + (0.6 + 0.4 + 0.1 + 1.6) = 6.3 s, the attuned one 0.2 + 3 x
// 1.3 + 1.5 = 5.6 s with one dash more.
struct ChargeValues {
    uint32_t mDashes;
    float mDistance;
    float mDash;     // the dash and the wait after it, x tempo
    float mWindup;   // before each dash, x tempo
    // The three nova fields end up in the area as its lead time, its damage and its pre-spawn
    // delay, in this order.
    float mNovaExtra;
    float mNovaStrength;
    float mNovaSecondary;
    float mRecovery; // after the last dash, x tempo
    const char* mpShot;
};
// At tempo 1 the plain dash covers 18 in 0.4 s, which is 45 per second; the attuned one covers 21
// in 0.2 s, which is 105 per second.
constexpr ChargeValues kPlainCharge{3, 18.0f, 0.4f, 0.6f, 0.7f, 7.0f, 0.3f, 1.6f, "Boss_Morthane_ShadowCharge_Shot"};
constexpr ChargeValues kAttunedCharge{4,    21.0f, 0.2f, 0.4f, 0.5f,
                                      12.0f, 0.1f,  0.8f, "Boss_Morthane_ShadowCharge_Attuned_Shot"};

// The attack tempo factor as a value read when the node runs.
G::TypedValue32 tempoFactor()
{
    G::TypedValue32 factor;
    factor.setCallback(&WarningIndicators::timeScale);
    return factor;
}

// Like sound with its flag set, with the choice of a stationary source on top. The kick asks for
// that on its vanishing sound, which plays before the boss teleports away.
void stoppedSound(G::Timeline& list, const char* event, bool stationary = false)
{
    G::SoundParams record(0);
    record.setFMODEventPath(event);
    record.setStopAtFinish();
    if (stationary)
        record.setStationary();
    Steps::add(list, PresentationKind::kSound3D, &record);
}

// Used where the next steps depend on the exact heading: ahead of each line of the charge and
// right after the kick's teleport.
void faceReplicated(G::Timeline& list)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setSendCorrection();
    Steps::add(list, K::kSetFacingDirection, &record);
}

// Gives the world origin when there is no boss. As a callback it is asked when the carrier is
// spawned, so it yields the end of the dash and not the place where the charge began.
Kiv::Math::Vector3 bossPosition(G::TimelineContext& context)
{
    G::CActor* boss = context.getOwnerActor();
    return boss ? boss->getPosition() : Kiv::Math::Vector3{};
}

// Sets no damage, because the charge hurts through the shot fired with the dash. The length is the
// distance of the dash and the duration is the wind-up, so the line shows the whole path until the
// boss sets off.
WarningIndicatorDef chargeLine(float distance, float windup)
{
    WarningIndicatorDef def;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mColourKind = 9;
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mbOnOwner = 1;
    def.mLineLength = G::makeFloatValue(distance);
    def.mLineHalfWidth = G::makeFloatValue(1.5f);
    def.mDuration = G::makeFloatValue(windup);
    return def;
}

// The nova carrier where the boss stands: untouchable, with the area on it.
void nova(G::Timeline& list, const ChargeValues& values, uint32_t animation, float wait, bool scaledWait)
{
    // The order of the steps counts: the carrier is spawned and selected, the two buffs are aimed
    // at that selection, and then the area is set on it. Without the clearing afterwards later
    // steps that act on the selection would still find the carrier.
    Steps::playAnimation(list, animation);
    Steps::wait(list, 0.1f);
    behaviorList(list, EffectsLocator::spawnAtPoint(&bossPosition, false, 0.0f, 0.0f));
    for (const auto& [buff, tag] : {std::pair{"Buff_Intangibility", kNovaIntangibleTag},
                                    std::pair{"Buff_Invulnerability", kNovaInvulnerableTag}}) {
        G::ApplyBuffParams record(hashFnv1a(buff));
        record.mDuration = G::makeFloatValue(-1.0f);
        record.mDurationScale = G::makeFloatValue(1.0f);
        record.mStacks = G::makeIntValue(1);
        record.mTarget = G::kTargetsSelection;
        record.mIntParam4 = G::makeIntValue(static_cast<int32_t>(tag));
        Steps::add(list, K::kApplyBuff, &record);
    }
    AreaEffectSpec area{};
    area.mpAoe = "*AOE_ShadowFlame_Nova*";
    area.mSize = 2.0f;
    area.mActiveTime = 5.2f;
    area.mLeadTime = values.mNovaExtra;
    area.mDamage = values.mNovaStrength;
    area.mRadius = -1.0f;
    area.mPreSpawnDelay = values.mNovaSecondary;
    behaviorList(list, AreaEffects::spawnPreSpawn(&area));
    stoppedSound(list, kShadowNova);
    Steps::add(list, K::kClearSelection, nullptr);
    // The pause between two dashes is a fixed 0.6 s for both charges. Only the recovery after the
    // last dash follows the tempo.
    if (scaledWait)
        tempoWait(list, wait);
    else
        Steps::wait(list, wait);
}

void buildCharge(G::CAbility* ability, const ChargeValues& values)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    engaged(list);
    // The boss goes on turning toward the target during the lead-in, since the first dash takes
    // its direction from his facing.
    faceTracking(list, false);
    animation(list, kAnimChargeStart, true);
    stoppedSound(list, kDashPrep);
    Steps::levelEvent(list, kChargeEvent);
    flash(list, 0.45f);
    faceTracking(list, false);
    stoppedSound(list, kDashPrep);
    tempoWait(list, 0.2f);
    // The dashes are laid out while the ability is built, each with its own turn, warning, shot,
    // run and nova. Nothing counts them during the run, so a change of the number has to come
    // through ChargeValues.
    for (uint32_t dash = 0; dash < values.mDashes; ++dash) {
        faceReplicated(list);
        WarningIndicatorDef line = chargeLine(values.mDistance, values.mWindup);
        behaviorList(list, WarningIndicators::spawnLine(line, kRecordRotation));
        tempoWait(list, values.mWindup);
        {
            G::PlayAnimationParams loop;
            loop.init(kAnimChargeLoop);
            loop.setSpeed(ThornKeep::attackRate());
            loop.mFlags = 1;
            Steps::add(list, PresentationKind::kPlayAnimation, &loop);
        }
        {
            // Fired just ahead of the run, this shot deals the damage of the charge. The dash
            // itself only moves the boss.
            G::ShootProjectileParams shot(hashFnv1a(values.mpShot), hashFnv1a("Shot_Default"));
            shot.aimTowardAbilityTarget();
            Steps::add(list, K::kShootProjectile, &shot);
        }
        {
            G::DashParams run;
            // The direction is read from the boss's facing as the dash starts, after the turn at
            // the top of this pass, so each dash can go a new way.
            run.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, values.mDistance);
            run.setDuration(values.mDash);
            run.setRateScale(tempoFactor());
            run.setSkipWallCheck(true);
            run.setWideWallCheck();
            Steps::add(list, K::kDash, &run);
        }
        stoppedSound(list, kDashHeavy);
        // As long as the dash, and both follow the tempo, so the nova is set where the dash ended
        // and not somewhere along its path.
        tempoWait(list, values.mDash);
        const bool last = dash + 1 == values.mDashes;
        nova(list, values, last ? kAnimChargeLast : kAnimChargeBetween, last ? values.mRecovery : 0.6f, last);
    }
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

// Where the kick lands: 9 in front of the target along its facing, on the
// target's navigation mesh (the nearest point of it, else the first point
// back toward the target that is on it): a target facing a room's edge
// would otherwise put the boss beyond the floor, where nobody reaches him.
void kickPoint(G::TimelineContext& context, G::CActor*, G::CActor*, Kiv::Math::Vector2* out)
{
    // Without a target the boss himself is the reference and the point lies 9 in front of him.
    // With neither of them, or without an output, nothing is written.
    G::CActor* target = context.mpAbility ? context.mpAbility->getTargetActor() : nullptr;
    G::CActor* boss = context.getOwnerActor();
    G::CActor* from = target ? target : boss;
    if (!from || !out)
        return;
    const Kiv::Math::Vector3 p = from->getPosition();
    const Kiv::Math::Vector3 f = from->getForward();
    const float length = std::sqrt(f.x * f.x + f.z * f.z);
    // The heading is brought to unit length on the ground. One shorter than 1e-4, such as a
    // vertical one, becomes (1, 0) and avoids a division by almost zero. A target at x 10, z 5
    // that faces along z gives the point x 10, z 14.
    const float fx = length > 1e-4f ? f.x / length : 1.0f;
    const float fz = length > 1e-4f ? f.z / length : 0.0f;
    Kiv::Math::Vector3 point{p.x + fx * kKickReach, p.y, p.z + fz * kKickReach};
    // The projection runs only when a mesh exists for the reference actor's index. Otherwise the
    // plain point is used as it is.
    G::NavigationManager* navigation = G::NavigationManager::current();
    if (navigation && navigation->mesh(G::getNavMeshIndexOfActor(from)))
        point = G::findPointTowardActor(from, point, kKickProjectionStep);
    *out = {point.x, point.z};
}

// The kick faces the target's heading.
void kickHeading(G::TimelineContext& context, G::CActor*, G::CActor*, Kiv::Math::Vector2* out)
{
    G::CActor* target = context.mpAbility ? context.mpAbility->getTargetActor() : nullptr;
    G::CActor* from = target ? target : context.getOwnerActor();
    if (!from || !out)
        return;
    const Kiv::Math::Vector3 f = from->getForward();
    *out = {f.x, f.z};
}

// The effect path is kept as a pointer, so it has to be a string that outlives the shot. Both
// callers pass constants of static lifetime.
void shadowChargeShot(G::CShot* shot, void* presentation, float lifetime, float damage, const char* effect)
{
    auto* visuals = static_cast<G::ShotVisuals*>(presentation);
    if (visuals)
        visuals->mpProjectileEffect = effect;
    ShotList::appendDealDamage(shot, visuals, true, true, "CenterBody", "", 1.2f, lifetime, damage);
}

} // namespace

void buildShadowCharge(G::CAbility* ability) { buildCharge(ability, kPlainCharge); }
void buildShadowChargeAttuned(G::CAbility* ability) { buildCharge(ability, kAttunedCharge); }

// The life of 0.5 s is 0.1 s longer than the plain dash at tempo 1. The attuned shot below keeps
// the same margin, 0.3 s against a dash of 0.2 s. Whoever changes the dash time in ChargeValues
// should look at these numbers too.
void buildShadowChargeShot(G::CShot* shot, void* presentation)
{
    shadowChargeShot(shot, presentation, 0.5f, 7.5f, kChargeDashPfx);
}

void buildShadowChargeAttunedShot(G::CShot* shot, void* presentation)
{
    shadowChargeShot(shot, presentation, 0.3f, 12.0f, kAttunedDashPfx);
}

// In the argument order of shadowChargeShot this one lives 0.6 s and deals 6.6. The fast part of
// the kick takes 0.3 s at tempo 1, so the shot lasts into the slower run-out.
void buildShadowKickShot(G::CShot* shot, void* presentation)
{
    ShotList::appendDealDamage(shot, static_cast<G::ShotVisuals*>(presentation), true, true, "Shot_Default", "",
                               0.7f, 0.6f, 6.6f);
}

void buildShadowKick(G::CAbility* ability)
{
    if (!ability)
        return;
    // The kick runs in four stages: hand signs for 0.3 x tempo, 0.8 s out of sight, the teleport
    // with a 0.3 s warning, and the lunge with its run-out. Only the first stage, the dashes and
    // the last half second follow the tempo.
    G::Timeline& list = ability->mTimeline;
    opening(list);
    faceTracking(list, false);
    flash(list, 0.45f);
    stoppedSound(list, kHandSigns);
    stoppedSound(list, kTeleportPrep);
    Steps::levelEvent(list, kKickEvent);
    animation(list, kAnimKickStart, true);
    tempoWait(list, 0.3f);
    stoppedSound(list, kDisappear, true);
    {
        G::PfxParams smoke;
        smoke.setPath(kSmokePfx).setJoint("spine_01_jnt");
        smoke.setFollow(false).setParentToActor(false).setKillAtEnd(true);
        smoke.setRadius(0.6f);
        Steps::playPfx(list, smoke);
    }
    // The mesh, intangibility, invulnerability and plaque buffs share one duration so that they
    // end together. It is the sum of the fixed waits that follow, up to the appearing sound;
    // change one of those and kKickHiddenSeconds has to change with it.
    Steps::applyBuff(list, "Buff_HideMesh", kKickHiddenSeconds);
    Steps::applyBuff(list, "Buff_Intangibility_Duration", kKickHiddenSeconds);
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Invulnerability_Duration"), kKickHiddenSeconds, false,
                                        kKickInvulnerableTag, 0});
    Steps::applyBuff(list, "Buff_HidePlaque_Duration", kKickHiddenSeconds);
    Steps::wait(list, 0.1f);
    faceTracking(list, false);
    Steps::wait(list, 0.7f);
    {
        G::TeleportParams teleport;
        teleport.mTargetSet = G::kTargetsOwner;
        // Both callbacks are asked when the teleport runs, 0.8 s after the smoke. What counts is
        // where the target stands and looks then, so it can still steer the place of the kick
        // while the boss is gone.
        teleport.setProviders(&kickPoint, &kickHeading);
        teleport.mbFindNavMesh = true;
        Steps::add(list, kTeleportKind, &teleport);
    }
    // Turns the boss from the target's heading, which the teleport gave him, back toward the
    // target. The warning lines, the shot and the lunge below go along his facing and need this
    // first.
    faceReplicated(list);
    // Three equal lines on top of each other. They are not scaled by the tempo and last 0.4 s, of
    // which 0.3 s pass before the boss lunges. Their length of 14.5 reaches 1.5 beyond the 13 of
    // the lunge.
    for (int i = 0; i < 3; ++i) {
        WarningIndicatorDef line;
        line.mbAltColour = 1;
        line.mColourKind = 9;
        line.mOpacity = G::makeFloatValue(1.0f);
        line.mbOnOwner = 1;
        line.mLineLength = G::makeFloatValue(14.5f);
        line.mLineHalfWidth = G::makeFloatValue(1.5f);
        line.mDuration = G::makeFloatValue(0.4f);
        behaviorList(list, WarningIndicators::spawnLine(line, kRecordRotation));
    }
    stoppedSound(list, kSlashPrep);
    Steps::wait(list, 0.3f);
    {
        G::PfxParams kick = shadowEffect(kShadowKickPfx, true, 1.2f);
        kick.setParentToActor(false);
        Steps::playPfx(list, kick);
    }
    stoppedSound(list, kAppear);
    animation(list, kAnimKickEnd, true);
    {
        const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
        Steps::add(list, K::kCallback, &marker);
    }
    {
        G::PfxParams trail;
        trail.setPath(kStreamerPfx).setJoint("foot_r_jnt").setFollow(true).setKillAtEnd(false);
        trail.setDuration(0.6f);
        trail.setSpeed(ThornKeep::attackRate());
        trail.setColor(0xffff3366);
        trail.setRadius(0.5f);
        trail.setAlpha(0.25f);
        Steps::playPfx(list, trail);
    }
    {
        // Aimed along the facing, just as the lunge below is, so the volume that deals the damage
        // and the boss take the same path.
        G::ShootProjectileParams shot(hashFnv1a("Boss_Morthane_Shadowkick_Attack_SelfProjectile"),
                                      hashFnv1a("Shot_Default"));
        shot.aimAlongFacing();
        Steps::add(list, K::kShootProjectile, &shot);
    }
    {
        // A distance of 13 at 43.33 per second takes 0.3 s at a tempo factor of 1, the wait that
        // follows it.
        G::DashParams lunge;
        lunge.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, 13.0f);
        lunge.setMaximumDistance(13.0f);
        lunge.setSpeed(43.33f);
        lunge.setRateScale(tempoFactor());
        lunge.setSkipWallCheck(false);
        lunge.setWideWallCheck();
        Steps::add(list, K::kDash, &lunge);
    }
    sound(list, kKickSound, true);
    Steps::wait(list, 0.3f);
    {
        // A slow run-out along the same facing: 3 at 6 per second is 0.5 s at a tempo factor of 1,
        // again the length of the wait after it.
        G::DashParams settle;
        settle.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, 3.0f);
        settle.setMaximumDistance(13.0f);
        settle.setSpeed(6.0f);
        settle.setRateScale(tempoFactor());
        settle.setSkipWallCheck(false);
        Steps::add(list, K::kDash, &settle);
    }
    Steps::wait(list, 0.5f);
    tempoWait(list, 0.5f);
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

// ---- the blinks ------------------------------------------------------------------

namespace {

constexpr uint32_t kAnimSmokeOut = 0xecf43e08;  // "smokebomb_disappear"
constexpr uint32_t kAnimSmokeIn = 0x07289bdb;   // "smokebomb_reappear"
// The blinks measure from the arena's meditation point.
constexpr uint32_t kBlinkLocator = MorthaneFight::kMeditationLocator;
// How far behind the meditation point, seen from the target, the boss reappears; see
// blinkDestination.
constexpr float kBlinkBeyond = 5.7f;
constexpr float kBlinkRange = 30.0f;
const uint32_t kBlinkInvulnerableTag = hashFnv1a("Abilities_Boss_Morthane:Blink:1");

// Played at the vanishing and again at the reappearance. It neither follows the boss nor hangs on
// him, so the first cloud stays where he left.
void smokeBomb(G::Timeline& list)
{
    G::PfxParams smoke;
    smoke.setPath(kSmokePfx).setAttachOrigin();
    smoke.setFollow(false).setParentToActor(false).setKillAtEnd(true);
    smoke.setColorFloat(1.0f, 1.0f, 1.0f);
    smoke.setRadius(1.2f);
    Steps::playPfx(list, smoke);
}

// The teleport wants a ground pair, so the height of the destination is dropped and z becomes the
// second component.
void blinkPosition(G::TimelineContext& context, G::CActor*, G::CActor*, Kiv::Math::Vector2* out)
{
    if (!out)
        return;
    const Kiv::Math::Vector3 at = MorthaneValues::blinkDestination(context);
    *out = {at.x, at.z};
}

void blinkFacing(G::TimelineContext& context, G::CActor*, G::CActor*, Kiv::Math::Vector2* out)
{
    if (out)
        *out = MorthaneValues::ownFacing(context);
}

} // namespace

// The second argument is the hash of the ability to run next. It is all that differs between the
// four blinks, so they share their timing.
void buildBlink(G::CAbility* ability, uint32_t queued)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    {
        G::FacingParams once;
        once.initWithMode(0);
        once.clearOptionD();
        Steps::add(list, K::kSetFacingDirection, &once);
    }
    flash(list, 0.25f);
    Steps::sound3D(list, kTeleportPrep);
    animation(list, kAnimSmokeOut, true);
    tempoWait(list, 1.1f);
    Steps::sound3D(list, kDisappear);
    smokeBomb(list);
    tempoWait(list, 0.1f);
    // The three buffs last a fixed 0.5 s. The teleport follows 0.1 + 0.3 = 0.4 s later, which
    // leaves the boss covered for another 0.1 s at the new place. Longer waits between here and
    // the teleport would show him before he has moved.
    Steps::applyBuff(list, "Buff_HideMesh", 0.5f);
    Steps::applyBuff(list, "Buff_Intangibility_Duration", 0.5f);
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Invulnerability_Duration"), 0.5f, false, kBlinkInvulnerableTag, 0});
    Steps::wait(list, 0.1f);
    faceTracking(list, false);
    Steps::wait(list, 0.3f);
    {
        G::TeleportParams teleport;
        teleport.mTargetSet = G::kTargetsOwner;
        teleport.setProviders(&blinkPosition, &blinkFacing);
        Steps::add(list, kTeleportKind, &teleport);
    }
    // The teleport keeps the heading the boss already had, so he starts turning toward the target
    // only here, before the queued attack begins.
    faceTracking(list, true);
    smokeBomb(list);
    Steps::sound3D(list, kAppear);
    {
        G::PlayAnimationParams reappear;
        reappear.init(kAnimSmokeIn);
        reappear.setSpeed(ThornKeep::attackRate());
        reappear.mFlags = 2;
        Steps::add(list, PresentationKind::kPlayAnimation, &reappear);
    }
    tempoWait(list, 0.2f);
    {
        // Queued after the reappearance and ahead of the release. No position callback is set, so
        // without a hostile in range the next ability is aimed at a point 30 ahead.
        G::QueueAbilityBlockParams queue;
        queue.mAbility = queued;
        queue.mFlags[1] = 1;
        queue.mFlags[5] = 1; // the nearest hostile that may be targeted
        queue.mFallback = 1; // else that far ahead
        queue.mRange = G::makeFloatValue(kBlinkRange);
        queue.mDelay = G::makeFloatValue(0.0f);
        Steps::add(list, G::AB_QueueAbility::kHash, &queue);
    }
    closing(list, false);
}

// ---- Shadow Pursuit ----------------------------------------------------------------

namespace {

constexpr uint32_t kAnimPursuitStart = 0xaf53e90a;
constexpr uint32_t kAnimPursuitLoop = 0x42b11050;
constexpr uint32_t kAnimPursuitSuccess = 0xdbe2fdd5;
constexpr uint32_t kPursuitStarted = 0xf8b22ae9; // "MorthaneShadowPursuit_Started"
// State of one pursuit in the ability's memory: 0 while the chase goes on, 1 once the reach query
// has found someone. It decides which blocks of the remaining steps still run.
constexpr uint32_t kHasReachedTarget = 0xf2211c16;
// At 0.1 s a step the chase lasts 2.5 s at the longest, just under the 2.6 given to its rings.
constexpr uint32_t kPursuitSteps = 25;
// The reach is tested for the first time after seven waits of 0.1 s. The chase therefore lasts at
// least 0.7 s, even with a target right beside the boss.
constexpr uint32_t kFirstReachStep = 7;
constexpr float kReach = 2.3f;
constexpr float kBurst = 6.0f;
constexpr float kSuccessRange = 3.3f;
constexpr uint32_t kModifyIntKind = hashFnv1a("AB_ModifyInt");
constexpr uint32_t kAddTargetKind = 0x54948bc0; // "AB_AddTargetToSelection"
constexpr const char* kDiveSound = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Dive";
constexpr const char* kDiveExit = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Dive_Exit";
constexpr const char* kSuccessPfx =
    "build://Effects/Characters/Enemies/Morthane/Morthane_ShadowPursuit_Success/Morthane_ShadowPursuit_Success.pfx";
constexpr const char* kPoolPfx = "build://Effects/Prototyping/FromEmberwake/Acid/Acid_Pool_Top/Acid_Pool_Top.pfx";
const uint32_t kPursuitIntangibleTag = hashFnv1a("Abilities_Boss_Morthane:Pursuit:1");
const uint32_t kPursuitInvulnerableTag = hashFnv1a("Abilities_Boss_Morthane:Pursuit:2");

G::AbilityModifyVariableParams reachedSet(int32_t value)
{
    G::AbilityModifyVariableParams modify(kHasReachedTarget);
    modify.set(G::makeIntValue(value));
    return modify;
}

// Makes a new condition on every call, so each block below gets one of its own, and gives null
// when none could be created. The flag is read when the block runs, which is how a reach in one
// step affects the steps after it.
G::BlockCondition* stillChasing()
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (!condition)
        return nullptr;
    condition->mValue.setVariable(kHasReachedTarget, G::kScopeAbility);
    condition->mReference = G::makeIntValue(0);
    condition->mOp = 2;
    return condition;
}

// Sets no damage, so these circles only warn. The burst they announce gets its damage in
// buildPursuitSuccess.
WarningIndicatorDef ring(float radius, uint32_t colour, bool alt, float seconds, float opacity)
{
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(radius);
    def.mbAltColour = alt ? 1 : 0;
    def.mbTimeScaled = 1;
    def.mColourKind = colour;
    def.mDuration = G::makeFloatValue(seconds);
    def.mOpacity = G::makeFloatValue(opacity);
    def.mFillDelay = G::makeFloatValue(0.0f);
    def.mbOnOwner = 1;
    def.mConeAngleIndex = 3;
    return def;
}

Kiv::Math::Vector3 pursuitPoint(G::TimelineContext& context) { return MorthaneValues::pursuitTargetPoint(context); }

// The success queued at the nearest enemy within 3.3 (else that far ahead):
// the attuned pursuit queues the plain name, the plain one the attuned.
void queueSuccess(G::Timeline& list, bool attuned)
{
    // Called from two places: when the reach query finds someone, and after the last step if it
    // never did. The burst follows in both cases.
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(attuned ? "Boss_Morthane_ShadowPursuit_Success"
                                       : "Boss_Morthane_ShadowPursuit_Success_Attuned");
    queue.mFlags[1] = 1;
    queue.mFlags[5] = 1;
    queue.mFallback = 1;
    queue.mRange = G::makeFloatValue(kSuccessRange);
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::add(list, G::AB_QueueAbility::kHash, &queue);
}

void appendPursuitStep(G::Timeline& list, uint32_t i, bool attuned, const AreaEffectSpec& frost)
{
    // A glint on every third step, 0, 3, 6 and so on to 24, makes nine over a full chase.
    if (i % 3 == 0) {
        G::PfxParams record;
        record.setPath(kGlintPfx).setJointHash("ShadowPursuit_SubmergedIndicator").setFollow(true);
        record.setColor(kShadowColour);
        record.setColorParameter("Color2", kShadowSecondColour);
        Steps::playPfx(list, record);
    }
    {
        // Attuned: a frost area beyond the target and one around the boss
        // (only on his mesh, moved onto it within 4).
        G::Timeline areas;
        // Both carriers are selected when the area is added, so the single call below puts frost
        // on each. They are cleared right after it, since the chase block reads the selection to
        // find whom to follow.
        behaviorList(areas, EffectsLocator::spawnAtPoint(&MorthaneValues::randomPointBeyondTarget, false, 0.0f, 0.0f));
        behaviorList(areas, EffectsLocator::spawnAtPoint(&MorthaneValues::randomPointAroundSelf, true, 4.0f, 0.0f));
        // The call gets a copy, so the record shared by all the steps stays as it was built
        // whatever the call does with it.
        AreaEffectSpec area = frost;
        behaviorList(areas, AreaEffects::spawnPreSpawn(&area));
        Steps::add(areas, K::kClearSelection, nullptr);
        G::Timeline none;
        // The flag is fixed when the ability is built. The plain pursuit carries this branch too
        // and takes its empty side.
        Steps::branch(list, PositiveValueCondition::makeFlag(attuned), areas, none);
    }
    {
        G::AbilityIfParams chasing;
        chasing.mpCondition = stillChasing();
        // The ability's own target comes first. Only if the selection is still empty after this
        // does the inner block's else-list look for a hero around the boss.
        Steps::add(chasing.mThen, kAddTargetKind, nullptr);
        G::AbilityIfParams none;
        none.mpCondition = Steps::selectionCount(0, 0);
        G::SelectActorsParams heroes;
        heroes.setCircleFilter(&EnemyQueries::pursuitQuery, 0);
        heroes.mpfnSortPoint = [](G::BlockContextRef context, Kiv::Math::Vector3& out) {
            EnemyQueries::casterPosition(context, nullptr, out);
        };
        Steps::add(none.mElse, K::kSelectActorsFromFilter, &heroes);
        Steps::add(chasing.mThen, K::kIf, &none);
        G::TypedVector point;
        point.setCallback(&pursuitPoint);
        G::DashParams run;
        // Each step gives a new dash toward the target's present position with the time that is
        // left: 2.6 at step 0, 1.9 at step 7 and 0.2 at step 24. The boss can follow a moving
        // target this way, and the chase still ends on schedule.
        run.setDestinationPointRaw(point, G::makeFloatValue(2.6f - 0.1f * float(i)), G::makeFloatValue(-0.8f));
        Steps::add(chasing.mThen, K::kDash, &run);
        // Comes after the dash, whose callback reads the selection, and leaves it empty for the
        // reach query below, where the count decides.
        Steps::add(chasing.mThen, K::kClearSelection, nullptr);
        Steps::add(list, K::kIf, &chasing);
    }
    if (i >= kFirstReachStep) {
        G::AbilityIfParams chasing;
        chasing.mpCondition = stillChasing();
        // Circle of 2.3 times the projection size. The ring spawned in buildPursuit has the same
        // base radius, so the player sees where contact ends the chase.
        G::SelectActorsParams reach;
        reach.setCircleFilter(EnemyQueries::meleeFilter, 0x20);
        reach.setRadius(kReach).setRadiusScale(ThornKeep::projectionSize());
        Steps::add(chasing.mThen, K::kSelectActorsFromFilter, &reach);
        G::AbilityIfParams found;
        found.mpCondition = Steps::selectionCount(0, 0);
        const G::AbilityModifyVariableParams reached = reachedSet(1);
        // From here on stillChasing fails, so the later steps give no new dash, test no reach and
        // add no pause, and the success is not queued a second time.
        Steps::add(found.mThen, kModifyIntKind, &reached);
        G::DashParams hold;
        hold.setStayInPlace(1.0f);
        Steps::add(found.mThen, K::kDash, &hold);
        queueSuccess(found.mThen, attuned);
        Steps::add(chasing.mThen, K::kIf, &found);
        Steps::add(chasing.mThen, K::kClearSelection, nullptr);
        Steps::add(list, K::kIf, &chasing);
    }
    // The pause is conditional too. Once the target has been reached, the pauses of the remaining
    // steps fall away instead of holding the boss for the rest of the 2.5 s.
    G::AbilityIfParams waiting;
    waiting.mpCondition = stillChasing();
    Steps::wait(waiting.mThen, 0.1f);
    Steps::add(list, K::kIf, &waiting);
}

} // namespace

// Each of the three shimmering variables changes one number: the size by a factor of 1.3 (1.2 to
// 1.56), the lead time by 0.8 (1.2 to 0.96) and the damage by 1.35 (7 to 9.45). They are
// independent and can hold together.
AreaEffectSpec frostArea()
{
    AreaEffectSpec spec{};
    spec.mpAoe = "*AOE_Frost_Strike_Default*";
    spec.mSize = LevelVariables::hasActivatedShimmeringProjection() ? 1.56f : 1.2f;
    spec.mActiveTime = 0.0f; // raised to 1 s
    spec.mLeadTime = LevelVariables::hasActivatedShimmeringPacing() ? 0.96f : 1.2f;
    spec.mDamage = LevelVariables::hasActivatedShimmeringThorn() ? 9.45f : 7.0f;
    spec.mRadius = 0.4f;
    spec.mbTeamFromBearer = 1;
    spec.mTeam = -1;
    return spec;
}

void buildPursuit(G::CAbility* ability, bool attuned)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    {
        // Has to stand before the first step: a flag that already held 1 would make the boss skip
        // the whole chase, because every dash depends on it.
        const G::AbilityModifyVariableParams reset = reachedSet(0);
        Steps::add(list, kModifyIntKind, &reset);
    }
    glint(list, "hand_r_jnt");
    glint(list, "hand_l_jnt");
    {
        WarningIndicatorDef windup = ring(kReach, 9, true, 0.8f, 1.0f);
        behaviorList(list, WarningIndicators::spawn(windup));
    }
    sound(list, kDiveSound, true);
    Steps::levelEvent(list, kPursuitStarted);
    engaged(list);
    // Goes on the boss before the shot is fired further down. That shot, built by
    // buildPursuitShadowEffect, names this very buff.
    Steps::applyBuff(list, "Buff_SelfProjectileMarker", -1.0f, true);
    {
        G::ApplyBuffParams speed(hashFnv1a("Buff_SelfSpeed"));
        speed.mDuration = G::makeFloatValue(-1.0f);
        speed.mDurationScale = G::makeFloatValue(1.0f);
        speed.mStacks = G::makeIntValue(1);
        speed.mTarget = G::kTargetsOwner;
        speed.mbTrackApplied = 1;
        speed.mFloatParam1 = G::makeFloatValue(1.0f);
        Steps::add(list, K::kApplyBuff, &speed);
    }
    flash(list, 0.45f);
    animation(list, kAnimPursuitStart, true);
    tempoWait(list, 0.7f);
    Steps::applyBuff(list, "Buff_IncreaseStance", -1.0f, true);
    // These two protections come only after the wind-up of 0.7 x tempo, which leaves the players a
    // moment in which this ability does not shield the boss.
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Intangibility"), -1.0f, true, kPursuitIntangibleTag, 0});
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Invulnerability"), -1.0f, true, kPursuitInvulnerableTag, 0});
    {
        const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
        Steps::add(list, K::kCallback, &marker);
    }
    {
        G::ShootProjectileParams pool(hashFnv1a("Boss_Morthane_ShadowPursuit_ShadowEffect"), hashFnv1a("GroundShadow"));
        pool.aimTowardAbilityTarget();
        Steps::add(list, K::kShootProjectile, &pool);
    }
    {
        // Two rings accompany the chase. The inner one, 2.3 wide, shows where contact ends it; the
        // outer one, 6.0 and drawn at an opacity of 0.35, shows the area the burst will hit.
        WarningIndicatorDef reachRing = ring(kReach, 9, true, 2.6f, 1.0f);
        behaviorList(list, WarningIndicators::spawn(reachRing));
        WarningIndicatorDef burstRing = ring(kBurst, 11, false, 2.6f, 0.35f);
        behaviorList(list, WarningIndicators::spawn(burstRing));
    }
    Steps::playAnimation(list, kAnimPursuitLoop, 3);
    // The run's variables are read once, as the pursuit is built.
    const AreaEffectSpec frost = frostArea();
    for (uint32_t i = 0; i < kPursuitSteps; ++i)
        appendPursuitStep(list, i, attuned, frost);
    {
        // Reached nobody within all the steps: the success is queued all the same, and the locks
        // are held for one second more before they are given back.
        G::AbilityIfParams unreached;
        unreached.mpCondition = stillChasing();
        queueSuccess(unreached.mThen, attuned);
        Steps::wait(unreached.mThen, 1.0f);
        Steps::add(list, K::kIf, &unreached);
    }
    closing(list, false);
}

void buildPursuitSuccess(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    {
        G::FacingParams once;
        once.initWithMode(0);
        once.clearOptionD();
        Steps::add(list, K::kSetFacingDirection, &once);
    }
    glint(list, "weapon_l_jnt");
    engaged(list);
    Steps::wait(list, 0.2f);
    Steps::playAnimation(list, kAnimPursuitSuccess);
    Steps::applyBuff(list, "Buff_IncreaseStance", -1.0f, true);
    {
        const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
        Steps::add(list, K::kCallback, &marker);
    }
    Steps::sound3D(list, kDiveExit);
    {
        // The effect is scaled by the projection size and has the base radius of the hit below, so
        // what is shown and what hurts grow together.
        G::PfxParams burst = shadowEffect(kSuccessPfx, true, kBurst);
        burst.setRadiusFactor(ThornKeep::projectionSize());
        burst.setDuration(1.0f).setKillAtEnd(false).setParentToActor(false);
        burst.setSpeed(ThornKeep::attackRate());
        burst.setSortValue(11);
        Steps::playPfx(list, burst);
    }
    {
        // Lands 0.2 s after the start, with no warning added here: the outer ring of the pursuit
        // has already shown the radius of 6. The hit is centred on the boss, so it is the place
        // where the chase stopped that matters.
        WarningIndicatorDef hit;
        hit.mRadius = G::makeFloatValue(kBurst);
        hit.mDamage = G::makeFloatValue(20.0f);
        hit.mDamageOptions = 0xa02000;
        hit.mbOnOwner = 1;
        behaviorList(list, TargetQuery::fromDefinitionCircle(hit, true, &EnemyScaling::projectionScale));
    }
    Steps::wait(list, 0.8f);
    closing(list, false);
}

void buildPursuitShadowEffect(G::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation))
        visuals->mpProjectileEffect = kPoolPfx;
    // Repeats numbers from the pursuit: 2.3 is its reach and 2.6 the duration of its rings. They
    // are written out here and have to be changed by hand when kReach or the rings change.
    ShotList::setupDetonatingShot(shot, static_cast<G::ShotVisuals*>(presentation), "GroundShadow", false,
                                  "Buff_SelfProjectileMarker", 2.3f, 2.6f);
}

// ---- the leap ---------------------------------------------------------------------

namespace {

constexpr uint32_t kAnimLeap = 0xa2331010; // "leap_attack"
constexpr const char* kLeapUp = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Leap_Up";
constexpr const char* kLeapLand = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Leap_Land";
constexpr const char* kExplosionPfx =
    "build://Effects/Characters/Enemies/Morthane/Morthane_Explosion/Morthane_Explosion.pfx";
constexpr float kLeapHitRadius = 5.0f;
constexpr float kLeapWarningRadius = 5.8f;
constexpr float kLeapDamage = 21.0f;
constexpr float kFollowupRange = 30.0f;

// The impact circle (its warning is the same with radius 5.8): on the
// selection, not attached, 1.1 x T s.
WarningIndicatorDef leapShape(float radius)
{
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(radius);
    def.mConeAngleIndex = 3;
    def.mDamage = G::makeFloatValue(kLeapDamage);
    def.mDamageOptions = 0xa02000;
    def.mColourKind = 9;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mDuration = G::makeFloatValue(1.1f);
    def.mFillDelay = G::makeFloatValue(0.2f);
    def.mOpacity = G::makeFloatValue(0.75f);
    def.mbOnSelected = 1;
    def.mpLocator = "Leap_Attack_Impact";
    return def;
}

// Outside an ability there is no target to pass, so the actor's own position is used, and without
// an actor the output stays as it was.
void pastTarget(G::BlockContextRef context, G::CActor* actor, Kiv::Math::Vector3& out)
{
    G::TimelineContext* ability = context.ability();
    out = ability ? MorthaneValues::pointPastTarget(*ability) : (actor ? actor->getPosition() : out);
}

void toStoredLanding(G::BlockContextRef context, G::CActor* actor, Kiv::Math::Vector3& out)
{
    // Reads whatever the last plan stored, so the jump goes to the place chosen then, even if the
    // target has moved in the meantime.
    if (G::TimelineContext* ability = context.ability())
        out = EffectsLocator::storedLandingPoint(*ability);
    else if (actor)
        out = actor->getPosition();
}

// The landing point planned without moving: 2 past the target, written to
// the ability's stored point.
void planLanding(G::Timeline& list, float seconds)
{
    // With setNoAction the dash is worked out but not carried out; its end goes into the stored
    // point. The wall and blocker settings are those of the real jump in appendLeap and should
    // stay the same, or plan and jump could end in different places.
    G::DashParams plan;
    plan.setDestinationCallback(&pastTarget, 0.0f, true);
    plan.setDuration(seconds);
    plan.setRateScale(tempoFactor());
    plan.setSkipWallCheck(false);
    plan.setSkipBlockerCheck(true);
    plan.setPositionVariable(EffectsLocator::kStoredPointKey);
    plan.setNoAction();
    Steps::add(list, K::kDash, &plan);
}

// The warning ring goes 1.1 x his scale farther along his facing.
void shiftLanding(G::TimelineContext& context)
{
    // Without a boss or an ability the stored point is left alone.
    G::CActor* boss = context.getOwnerActor();
    if (!boss || !context.mpAbility)
        return;
    const Kiv::Math::Vector3 p = EffectsLocator::storedLandingPoint(context);
    Kiv::Math::Vector2 f{1.0f, 0.0f};
    EnemyAbilities::ownerFacingDirection(G::BlockContextRef(context), boss, f);
    // The shift grows with the size of the boss: 1.1 at scale 1, 1.65 at scale 1.5. It is added to
    // the stored point and written back, so running this twice without a new plan would shift it
    // twice.
    const float reach = 1.1f * boss->mScale;
    const Kiv::Math::Vector3 shifted{p.x + f.x * reach, p.y, p.z + f.y * reach};
    G::ActionModifyAbilityScriptVector3(G::ActorReference(boss), context.mpAbility->getId(), 1,
                                        EffectsLocator::kStoredPointKey, shifted)
        .execute(false);
}

void handStreamer(G::Timeline& list, const char* joint)
{
    G::PfxParams streamer;
    streamer.setPath(kStreamerPfx).setJoint(joint).setFollow(true).setKillAtEnd(false);
    streamer.setDuration(0.3f);
    streamer.setSpeed(ThornKeep::attackRate());
    streamer.setColorFloat(0.2f, 0.2f, 0.2f);
    streamer.setRadius(0.55f);
    streamer.setAlpha(0.25f);
    Steps::playPfx(list, streamer);
}

void appendLeap(G::Timeline& list, bool last)
{
    faceOnce(list);
    engaged(list);
    Steps::applyBuff(list, "Buff_IncreaseStance", -1.0f, true);
    flash(list, 0.45f);
    animation(list, kAnimLeap, true);
    Steps::applyBuff(list, "Buff_Intangibility_Duration", 1.0f, true);
    // The landing is planned twice. This first point is shifted by the callback below and serves
    // only the warning. The second plan, further down, overwrites it with an unshifted one for the
    // jump; without that the boss would land 1.1 x his scale farther along his facing.
    planLanding(list, 0.3f);
    {
        const G::TimelineCallbackParams shift{&shiftLanding};
        Steps::add(list, K::kCallback, &shift);
    }
    // Puts a carrier on the stored point while it is still shifted. The warning is attached to it
    // through the selection, which is why the carrier has to be selected before the warning and
    // cleared after it.
    behaviorList(list, EffectsLocator::spawnAtLandingPoint(0, 8.0f, 0.0f));
    {
        WarningIndicatorDef warning = leapShape(kLeapWarningRadius);
        behaviorList(list, WarningIndicators::spawn(warning));
    }
    Steps::add(list, K::kClearSelection, nullptr);
    planLanding(list, 0.2f);
    // Together with the jump and the last short wait this makes 0.7 + 0.3 + 0.1 = 1.1 s at tempo
    // 1, exactly the duration of the warning.
    tempoWait(list, 0.7f);
    {
        G::FacingParams once;
        once.initWithMode(0);
        once.clearOptionD();
        Steps::add(list, K::kSetFacingDirection, &once);
    }
    handStreamer(list, "hand_r_jnt");
    handStreamer(list, "hand_l_jnt");
    Steps::sound3D(list, kLeapUp);
    // The first intangibility was given for 1.0 s at the wind-up. This one covers the 0.3 s of the
    // jump, which starts later when the tempo stretches the wait before it.
    Steps::applyBuff(list, "Buff_Intangibility_Duration", 0.3f, true);
    {
        G::DashParams jump;
        jump.setDestinationCallback(&toStoredLanding, 0.0f, true);
        jump.setDuration(0.3f);
        jump.setRateScale(tempoFactor());
        jump.setSkipWallCheck(false);
        jump.setSkipBlockerCheck(true);
        Steps::add(list, K::kDash, &jump);
    }
    {
        // Waits for the movement to end rather than for a time, so the sounds, the shake and the
        // hit come when the boss is down, whatever the tempo or a wall made of the jump.
        G::DelayUntilParams landed;
        landed.mbWaitForMovement = 1;
        Steps::add(list, hashFnv1a("AB_DelayUntil"), &landed);
    }
    Steps::cancelBuff(list, hashFnv1a("Buff_Intangibility"));
    Steps::sound3D(list, kLeapLand);
    {
        const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
        Steps::add(list, K::kCallback, &marker);
    }
    Steps::sound3D(list, kSlashSound);
    {
        G::ShakeCameraParams shake;
        G::ShakePreset::apply(shake, 3, false);
        shake.setMode();
        Steps::add(list, K::kShakeCamera, &shake);
    }
    {
        G::PfxParams explosion = shadowEffect(kExplosionPfx, true, kLeapHitRadius);
        explosion.setDuration(2.0f);
        explosion.setKillAtEnd(false);
        Steps::playPfx(list, explosion);
    }
    Steps::wait(list, 0.1f);
    {
        // The shape was made for the selection, which is empty by now. The hit is put on the boss
        // instead, who stands on the landing point.
        WarningIndicatorDef hit = leapShape(kLeapHitRadius);
        hit.mbOnSelected = 0;
        hit.mbOnOwner = 1;
        behaviorList(list, TargetQuery::fromDefinitionCircle(hit, true, &EnemyScaling::projectionScale));
    }
    {
        // The recovery, 0.6 x tempo for the last leap of a chain and 0.3 otherwise. The flag is
        // settled as the ability is built.
        G::Timeline longer;
        tempoWait(longer, 0.6f);
        G::Timeline shorter;
        tempoWait(shorter, 0.3f);
        Steps::branch(list, PositiveValueCondition::makeFlag(last), longer, shorter);
    }
}

// A follow-up queued forced at the nearest hostile within 30 that may be
// targeted, else 30 ahead.
void queueFollowup(G::Timeline& list, const char* name)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(name);
    queue.mFlags[1] = 1;
    queue.mFlags[5] = 1;
    queue.mFallback = 1;
    queue.mRange = G::makeFloatValue(kFollowupRange);
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::add(list, G::AB_QueueAbility::kHash, &queue);
}

// The condition lives in the current scratch arena and is constructed in place, so nothing here
// deletes it. Null comes back when the arena gives no memory.
G::ChanceCondition* chance(float p)
{
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(G::ChanceCondition),
                                             alignof(G::ChanceCondition));
    return memory ? new (memory) G::ChanceCondition(G::makeFloatValue(p)) : nullptr;
}

} // namespace

void buildLeap(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    appendLeap(list, true);
    closing(list, false);
}

void buildLeapPhase3(G::CAbility* ability)
{
    if (!ability)
        return;
    // This leap already ends with a release. The locks are raised again right after it, so that
    // the boss does not walk off or start another attack while the follow-up is being chosen.
    buildLeap(ability);
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    // A quarter another leap; else a third of the rest the fracture; else
    // even odds of the pursuit and the kick. The release follows the chain
    // whichever branch it took: a run that completes keeps the blocks and
    // locks its nodes raised (only a stopped run gives them back), so a
    // branch without it would leave the boss blocked for good.
    G::Timeline leapAgain;
    // This name is built by buildLeap and not by this function, so a leap picked here does not
    // draw a follow-up again and the chain ends with it.
    queueFollowup(leapAgain, "Morthane_Leap_Followup_0");
    G::Timeline fracture;
    queueFollowup(fracture, "Morthane_Leap_Followup_1");
    G::Timeline pursuit;
    queueFollowup(pursuit, "Morthane_Leap_Followup_2");
    G::Timeline kick;
    queueFollowup(kick, "Morthane_Leap_Followup_3");
    G::Timeline lastTwo;
    Steps::branch(lastTwo, chance(0.5f), pursuit, kick);
    G::Timeline notLeap;
    Steps::branch(notLeap, chance(0.33f), fracture, lastTwo);
    // The nested chances come out almost even: the leap 0.25, the fracture 0.75 x 0.33 = 0.2475,
    // the pursuit and the kick 0.75 x 0.67 x 0.5 = 0.25125 each. Changing one of them shifts the
    // share of everything nested below it.
    Steps::branch(list, chance(0.25f), leapAgain, notLeap);
    closing(list, false);
}

// The spans point straight at the tables, which live as long as the program, so a caller may keep
// them.
UnitLinks links() { return {gAbilities, gBuffs, gShots}; }

} // namespace Kiv::Solvane::Morthane

namespace Kiv::Solvane::MorthaneValues {

namespace G = Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

Vector3 blinkDestination(G::TimelineContext& context)
{
    G::CActor* boss = context.getOwnerActor();
    // Without a live level or its locator set the world origin stands in for the meditation point.
    Vector3 locator{};
    G::CLevel* level = G::CLevel::findLive();
    if (const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr)
        locators->getPosition(Morthane::kBlinkLocator, locator, false);
    const Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition() : Vector3{};
    // The direction leads from the target to the locator and is then carried on past it, so the
    // boss comes out on the far side. With the locator at the origin and the target at x -10 he
    // appears at x 5.7.
    Vector3 d{locator.x - target.x, locator.y - target.y, locator.z - target.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A target standing on the locator gives no direction. The zero vector then puts the
    // destination on the locator itself.
    d = length < 0.01f ? Vector3{} : Vector3{d.x / length, d.y / length, d.z / length};
    const Vector3 beyond{locator.x + Morthane::kBlinkBeyond * d.x, locator.y + Morthane::kBlinkBeyond * d.y,
                         locator.z + Morthane::kBlinkBeyond * d.z};
    // The point may lie off the floor, so it is searched back toward the boss in steps of 1.
    // Without a boss there is nothing to search toward and the raw point is returned.
    return boss ? G::findPointTowardActor(boss, beyond, 1.0f) : beyond;
}

Vector3 pursuitTargetPoint(G::TimelineContext& context)
{
    // Asked by the dash of each pursuit step while its selection still stands. A selected entry
    // whose actor is gone falls through to the point ahead of the boss.
    if (context.getSelectedCount() > 0)
        if (G::CActor* first = context.getSelectedActor(0))
            return first->getPosition();
    G::CActor* boss = context.getOwnerActor();
    if (!boss)
        return {};
    const Vector3 p = boss->getPosition();
    const Vector3 f = boss->getForward();
    const float length = std::sqrt(f.x * f.x + f.z * f.z);
    // A heading shorter than 0.01 on the ground is replaced by (1, 0), which keeps the division
    // below it away from zero.
    const float fx = length >= 0.01f ? f.x / length : 1.0f;
    const float fz = length >= 0.01f ? f.z / length : 0.0f;
    return {p.x + 3.0f * fx, p.y, p.z + 3.0f * fz};
}

Vector3 pointPastTarget(G::TimelineContext& context)
{
    G::CActor* boss = context.getOwnerActor();
    // Without an ability there is no target, so the boss's own position is the answer, or the
    // world origin without a boss.
    if (!boss || !context.mpAbility)
        return boss ? boss->getPosition() : Vector3{};
    const Vector3 target = context.mpAbility->getTargetPosition();
    const Vector3 p = boss->getPosition();
    float dx = target.x - p.x;
    float dy = target.y - p.y;
    float dz = target.z - p.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Nearer than about 0.032 the line to the target gives no dependable direction, so the facing
    // is used and the height left level. Otherwise a boss at the origin and a target at (6, 0, 8)
    // give the direction (0.6, 0, 0.8) and the point (7.2, 0, 9.6).
    if (length < std::sqrt(0.001f)) {
        const Vector2 f = ownFacing(context);
        dx = f.x;
        dy = 0.0f;
        dz = f.y;
    } else {
        dx /= length;
        dy /= length;
        dz /= length;
    }
    return {target.x + 2.0f * dx, target.y + 2.0f * dy, target.z + 2.0f * dz};
}

namespace {

// The angle, u and the unit length draw of a random ground offset, in this
// order.
struct OffsetDraws {
    // The first two fields are already scaled, to an angle in radians and to u. The length stays a
    // raw draw, because the two users scale it differently.
    float mAngle;
    float mU;
    float mLength;
};

OffsetDraws drawOffset()
{
    // The draws go into locals so that their order is fixed; swapping them would give other points
    // for the same random sequence. The factors are 2 pi and 2 divided by 2^31: a draw from 0 up
    // to 2^31 becomes a full turn, or a u from -1 up to 1.
    const float r1 = float(Kiv::Base::drawRandom());
    const float r2 = float(Kiv::Base::drawRandom());
    const float r3 = float(Kiv::Base::drawRandom());
    return {r1 * 2.9258362e-9f, r2 * 9.3132257e-10f - 1.0f, r3};
}

} // namespace

Vector3 randomPointBeyondTarget(G::TimelineContext& context)
{
    G::CActor* boss = context.getOwnerActor();
    const Vector3 p = boss ? boss->getPosition() : Vector3{};
    // Without an ability the boss's own position takes the place of the target, and the direction
    // then falls back to his facing.
    const Vector3 g = context.mpAbility ? context.mpAbility->getTargetPosition() : p;
    const float dx = g.x - p.x;
    const float dy = g.y - p.y;
    const float dz = g.z - p.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    Vector2 u = ownFacing(context);
    if (length >= 0.01f)
        u = {dx / length, dz / length};
    const OffsetDraws d = drawOffset();
    // The root turns a direction in space into its share on the ground, down to 0 as u nears 1 or
    // -1; the max keeps rounding from handing it a negative number. The offset stays within 6.5 of
    // a centre 4.5 beyond the target, so the frost can also fall on the target itself.
    const float s = d.mLength * 6.5f * 4.6566129e-10f * std::sqrt(std::max(0.0f, 1.0f - d.mU * d.mU));
    return {g.x + 4.5f * u.x + s * std::cos(d.mAngle), g.y, g.z + 4.5f * u.y + s * std::sin(d.mAngle)};
}

Vector3 randomPointAroundSelf(G::TimelineContext& context)
{
    G::CActor* boss = context.getOwnerActor();
    const Vector3 p = boss ? boss->getPosition() : Vector3{};
    const OffsetDraws d = drawOffset();
    // For draws below 2^31 the first factor runs from 4.5 to 6.5, and the root then shortens it. A
    // middle draw gives 5.5, and with u at 0.6 the root is 0.8, so the point lies 4.4 from the
    // boss. With u near 1 it can fall close to him.
    const float s = (4.5f + d.mLength * 9.3132257e-10f) * std::sqrt(std::max(0.0f, 1.0f - d.mU * d.mU));
    return {p.x + s * std::cos(d.mAngle), p.y, p.z + s * std::sin(d.mAngle)};
}

Vector2 ownFacing(G::TimelineContext& context)
{
    G::CActor* boss = context.getOwnerActor();
    const Vector3 f = boss ? boss->getForward() : Vector3{1.0f, 0.0f, 0.0f};
    const float squared = f.x * f.x + f.z * f.z;
    // The squared length is tested before the root is taken. A facing with almost no part on the
    // ground, under about 0.0011, gives (1, 0), so callers always get a unit vector.
    if (squared < 1.1920929e-6f)
        return {1.0f, 0.0f};
    const float length = std::sqrt(squared);
    return {f.x / length, f.z / length};
}

} // namespace Kiv::Solvane::MorthaneValues
