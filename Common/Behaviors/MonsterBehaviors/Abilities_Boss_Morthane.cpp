// Morthane's unit: the boss frame, the five melee strikes and the static
// linker of all of the boss's definitions.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/AttributeCompareCondition.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GlintCrown.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Helpers/EnemyQueries.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <iterator>

namespace Kiv::Solvane::Morthane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace K = AttackStep;

const uint32_t kDeathIntangibilityTag = hashFnv1a("Abilities_Boss_Morthane:1");

namespace {

constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kImpactPfx = "build://Effects/CombatCommon/Impacts/Impact_Hit_Generic/Impact_Hit_Generic.pfx";
constexpr const char* kTextImpactPfx = "build://Effects/CombatCommon/Impacts/Text_Impact.pfx";
constexpr const char* kSpawnPfx = "build://Effects/CombatCommon/EnemySpawn/EnemySpawn.pfx";
constexpr const char* kDeathPfx = "build://Effects/CombatCommon/Deaths/Death_Generic/Death_Generic.pfx";
constexpr const char* kDeathExertion = "event:/Combat/BOSSES/Morthane/Exertions_Morthane_Death";
constexpr const char* kDeathSummon = "event:/Combat/ENEMIES/Combat_Death_Summon";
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

constexpr uint32_t kDelayUntil = hashFnv1a("AB_DelayUntil");
constexpr uint8_t kHealth = 0;
// Angles at or below this take the record's own rotation.
constexpr float kRecordRotation = -500.0f;
constexpr float kArenaSpawnRange = 60.0f;

const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// ---- shared terms ---------------------------------------------------------------

void opening(G::Timeline& list)
{
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
}

// Unlock then unblock, or the other way round.
void closing(G::Timeline& list, bool unlockFirst)
{
    if (unlockFirst) {
        Steps::add(list, K::kLockMovement, &kUnlock);
        Steps::add(list, K::kLockAbilities, &kUnblock);
    } else {
        Steps::add(list, K::kLockAbilities, &kUnblock);
        Steps::add(list, K::kLockMovement, &kUnlock);
    }
}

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

void glint(G::Timeline& list, const char* joint)
{
    G::PfxParams record;
    record.setPath(kGlintPfx).setJoint(joint).setFollow(true);
    record.setColor(kShadowColour);
    record.setColorParameter("Color2", kShadowSecondColour);
    Steps::playPfx(list, record);
}

void sound(G::Timeline& list, const char* event, bool stopAtCompletion)
{
    G::SoundParams record(0);
    record.setFMODEventPath(event);
    if (stopAtCompletion)
        record.setStopAtFinish();
    Steps::add(list, PresentationKind::kSound3D, &record);
}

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

void faceOnce(G::Timeline& list)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setOptionB();
    record.clearOptionD();
    Steps::add(list, K::kSetFacingDirection, &record);
}

void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

// An AB_If that holds while the boss carries the ooze attunement; its
// then-list holds the one list.
void oozeBranch(G::Timeline& list, G::TimelineElementList hit)
{
    G::Timeline then;
    behaviorList(then, std::move(hit));
    G::Timeline otherwise;
    Steps::branch(list, BuffStackCondition::create(hashFnv1a(kOozeAttunement), 0, 0), then, otherwise);
}

G::TimelineElementList coneHit(const WarningIndicatorDef& shape)
{
    return TargetQuery::fromDefinition(shape, true, &EnemyScaling::projectionScale);
}

// The strike's cone hit, then its ooze branch.
void coneHitWithOoze(G::Timeline& list, Strike strike)
{
    behaviorList(list, coneHit(strikeShape(strike)));
    oozeBranch(list, coneHit(oozeShape(strike)));
}

// The boss turned around: the negated unit forward vector on the ground
// plane (the caster's facing, (1, 0) without one), as mode 4's direction.
Kiv::Math::Vector3 oppositeFacing(G::TimelineContext& context)
{
    Kiv::Math::Vector2 forward{1.0f, 0.0f};
    EnemyAbilities::ownerFacingDirection(G::BlockContextRef(context), context.getOwnerActor(), forward);
    return {-forward.x, 0.0f, -forward.y};
}

// ---- definitions that build nothing yet -----------------------------------------

void buildNothing(G::CAbility*) {}
void buildNoShot(G::CShot*, void*) {}

G::AbilityDefinitionRecord gAbilities[] = {
    {"Boss_Morthane_Hit_Reaction", &abilityThunk<&buildHitReaction>, nullptr},
    {"Boss_Morthane_Spawn", &abilityThunk<&buildSpawn>, nullptr},
    {"Boss_Morthane_Arena_Spawn", &abilityThunk<&buildArenaSpawn>, nullptr},
    {"Boss_Morthane_Taunt", &abilityThunk<&buildTaunt>, nullptr},
    {"Boss_Morthane_Death", &abilityThunk<&buildDeath>, nullptr},
    {"Boss_Morthane_ShadowFracture", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShadowFracture_Attuned", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShadowCharge", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShadowCharge_Attuned", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShadowKick", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShurikenKick", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShadowGrasp", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShadowGrasp_Attuned", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_Lunge", &abilityThunk<&buildLunge>, nullptr},
    {"Boss_Morthane_BackAttack", &abilityThunk<&buildBackAttack>, nullptr},
    {"Boss_Morthane_Slash", &abilityThunk<&buildSlash>, nullptr},
    {"Boss_Morthane_SpinKick", &abilityThunk<&buildSpinKick>, nullptr},
    {"Boss_Morthane_DoubleStrike", &abilityThunk<&buildDoubleStrike>, nullptr},
    {kLeap, &abilityThunk<&buildNothing>, nullptr},
    {"Morthane_Leap_Followup_0", &abilityThunk<&buildNothing>, nullptr},
    {"Morthane_Leap_Followup_1", &abilityThunk<&buildNothing>, nullptr},
    {"Morthane_Leap_Followup_2", &abilityThunk<&buildNothing>, nullptr},
    {"Morthane_Leap_Followup_3", &abilityThunk<&buildNothing>, nullptr},
    {kLeapPhase3, &abilityThunk<&buildNothing>, nullptr},
    {"Morthane_Blink_ToShadowFracture", &abilityThunk<&buildNothing>, nullptr},
    {"Morthane_Blink_ToShadowFracture_Attuned", &abilityThunk<&buildNothing>, nullptr},
    {"Morthane_Blink_ToShadowPursuit", &abilityThunk<&buildNothing>, nullptr},
    {"Morthane_Blink_ToShadowPursuit_Attuned", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShadowPursuit", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShadowPursuit_Attuned", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShadowPursuit_Success", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShadowPursuit_Success_Attuned", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShadowClaw", &abilityThunk<&buildNothing>, nullptr},
    {"Boss_Morthane_ShadowClaw_Attuned", &abilityThunk<&buildNothing>, nullptr},
};
static_assert(std::size(gAbilities) == 34);

G::BuffDefinitionRecord gBuffs[] = {
    {kPersistent, &buffThunk<&buildPersistent>, nullptr},
    {kHitReactionBuff, &buffThunk<&buildHitReactionBuff>, nullptr},
    {"Buff_Boss_Morthane_RainOfFire", &markerBuffThunk, nullptr},
    {"Buff_Boss_Morthane_ShadowCore", &markerBuffThunk, nullptr},
    {"Buff_Boss_Morthane_ShadowCore_Explosion1", &markerBuffThunk, nullptr},
    {"Buff_Boss_Morthane_ShadowCore_Explosion2", &markerBuffThunk, nullptr},
    {"Buff_Boss_Morthane_ShadowGrasp", &markerBuffThunk, nullptr},
    {"Buff_Morthane_ShadowRoomVortex", &markerBuffThunk, nullptr},
    {"Buff_Boss_Morthane_ShadowClaw_FireShot", &markerBuffThunk, nullptr},
    {"Buff_Boss_Morthane_ShadowClaw_TargetMarker", &markerBuffThunk, nullptr},
};
static_assert(std::size(gBuffs) == 10);

G::ShotDefinitionRecord gShots[] = {
    {"Morthane_ShadowFracture_Shot", &shotThunk<&buildNoShot>, nullptr},
    {"Morthane_ShadowFracture_Shot_Attuned", &shotThunk<&buildNoShot>, nullptr},
    {"Boss_Morthane_ShadowCore_Projectile", &shotThunk<&buildNoShot>, nullptr},
    {"Boss_Morthane_ShadowCore_Projectile_Reverse", &shotThunk<&buildNoShot>, nullptr},
    {"Boss_Morthane_ShadowCharge_Shot", &shotThunk<&buildNoShot>, nullptr},
    {"Boss_Morthane_ShadowCharge_Attuned_Shot", &shotThunk<&buildNoShot>, nullptr},
    {"Boss_Morthane_Shadowkick_Attack_SelfProjectile", &shotThunk<&buildNoShot>, nullptr},
    {"Boss_Morthane_ShadowGrasp_ThrownProjectile", &shotThunk<&buildNoShot>, nullptr},
    {"Boss_Morthane_ShadowGrasp_ThrownProjectile_Attuned", &shotThunk<&buildNoShot>, nullptr},
    {"Boss_Morthane_ShadowPursuit_ShadowEffect", &shotThunk<&buildNoShot>, nullptr},
    {"Boss_Morthane_ShadowClaw_Projectile", &shotThunk<&buildNoShot>, nullptr},
};
static_assert(std::size(gShots) == 11);

struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
const Linker gLinker;

// The queue's fallback target: where the boss stands.
void ownPosition(const G::BlockContextRef&, G::CActor* actor, Kiv::Math::Vector3& out)
{
    if (actor)
        out = actor->getPosition();
}

bool carriesTeleportOut(G::TimelineContext& context)
{
    return hasBuffStacks(context.getOwnerActor(), hashFnv1a("Buff_Boss_Narrative_TeleportOut"), 0);
}

} // namespace

// ---- shapes -----------------------------------------------------------------------

WarningIndicatorDef strikeShape(Strike strike)
{
    WarningIndicatorDef def;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mColourKind = 9;
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mbOnOwner = 1;
    def.mDamageOptions = 0xa02000;
    def.mConeAngleIndex = 3;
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
    WarningIndicatorDef def = strikeShape(strike);
    def.mDamage = G::makeFloatValue(15.0f);
    def.mDamageOptions = 0x4000000;
    return def;
}

// ---- the frame ----------------------------------------------------------------------

void buildPersistent(G::CBuff* buff)
{
    G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger());
    if (!held)
        return;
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
    G::BuffScript* hit = Steps::operation(buff, G::PostReceiveDamageTrigger());
    if (!hit)
        return;
    G::BuildingBlockList alive;
    G::PfxParams impact;
    impact.setPath(kImpactPfx).setJoint("Chest").setFollow(true);
    impact.setColorFloat(0.1f, 0.4f, 1.0f);
    Steps::pfx(alive, impact);
    G::PfxParams text;
    text.setPath(kTextImpactPfx).setJointHash("Plaque").setFollow(false);
    text.setColorFloat(1.0f, 0.1f, 0.0f);
    text.setRadius(9.0f);
    Steps::pfx(alive, text);

    G::SoundParams beep(0);
    beep.setFMODEventPath(kDebugEvent);
    G::BuildingBlockList staggered;
    Steps::block(staggered, PresentationKind::kBuffSound3D, &beep);
    Steps::cancelBlock(staggered, hashFnv1a("Buff_Stagger_Power"));
    G::BuildingBlockList plain;
    Steps::block(plain, PresentationKind::kBuffSound3D, &beep);
    Steps::ifBlock(alive, BuffStackCondition::create(hashFnv1a("Buff_Stagger_Power"), 0, 0), staggered, plain);

    G::BuildingBlockList dead;
    G::BuildingBlockList root;
    // Damage is written off after the hit's triggers have run: the health
    // this hit leaves is above 0 when the health is above the damage.
    G::TypedValue32 taken;
    taken.setCallback(&GlintCrown::damageToBeTaken);
    Steps::ifBlock(root, AttributeCompareCondition::create(kHealth, AttributeCompareCondition::kAbove, taken), alive,
                   dead);
    hit->addBlocks(std::move(root));
}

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
    Steps::wait(list, 1.0f);
    closing(list, true);
}

void buildArenaSpawn(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kResetDeathSink, nullptr);
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(kLeapPhase3);
    queue.mFlags[1] = 1; // forced
    queue.mFlags[5] = 1; // the nearest hostile
    // Without one: the boss's own position.
    queue.mFallback = 1;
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
    Steps::levelEvent(list, kDeathEvent);
    G::DelayUntilParams until;
    until.mpfnPredicate = &carriesTeleportOut;
    Steps::add(list, kDelayUntil, &until);
    G::PfxParams effect;
    effect.setPath(kDeathPfx).setJointHash("DeathEffects");
    effect.setFollow(false).setParentToActor(false).setKillAtEnd(false);
    effect.setColorFloat(0.3f, 0.2f, 0.4f);
    effect.setSortValue(3);
    effect.setScale(1.2f).setAbsoluteScale();
    effect.setDuration(5.0f);
    Steps::playPfx(list, effect);
    Steps::sound3D(list, kDeathSummon);
    const DeathSinkParams sink{5.0f, 3.0f};
    Steps::add(list, PresentationKind::kDeathSink, &sink);
    Steps::wait(list, 3.0f);
    Steps::destroyOwner(list);
    closing(list, true);
}

// ---- the strikes --------------------------------------------------------------------

void buildLunge(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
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
        G::DashParams dash;
        dash.setDestinationCallback(&EnemyQueries::abilityTargetPoint, -1.5f, false);
        dash.setMaximumDistance(7.5f);
        dash.setDuration(0.2f);
        dash.setSkipWallCheck(false);
        Steps::add(list, K::kDash, &dash);
    }
    tempoWait(list, 0.2f);
    tempoWait(list, 0.1f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    Steps::add(list, K::kCallback, &marker);
    Steps::sound3D(list, kDebugEvent);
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
    for (int i = 0; i < 2; ++i) {
        WarningIndicatorDef shape = strikeShape(Strike::kBackAttack);
        behaviorList(list, WarningIndicators::spawnCone(shape));
    }
    sound(list, kDoubleStrikePrep, true);
    tempoWait(list, 0.6f);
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
    for (int i = 0; i < 2; ++i) {
        WarningIndicatorDef second = strikeShape(Strike::kDoubleStrike);
        second.mDuration = G::makeFloatValue(0.4f);
        behaviorList(list, WarningIndicators::spawnCone(second));
    }
    oozeBranch(list, coneHit(oozeShape(Strike::kDoubleStrike)));
    tempoWait(list, 0.4f);
    sound(list, kDoubleStrikeSound, true);
    coneHitWithOoze(list, Strike::kDoubleStrike);
    tempoWait(list, 1.1f);
    closing(list, true);
}

UnitLinks links() { return {gAbilities, gBuffs, gShots}; }

} // namespace Kiv::Solvane::Morthane
