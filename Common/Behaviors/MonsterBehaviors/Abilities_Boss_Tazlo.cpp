// Tazlo's unit: the frame (persistent buff, friend-dead buff, hit reaction,
// death), the two-swing attack and its finisher, the power slide and its
// shots, the chase and chase hit, the oil spill and its blob, and the static
// linker of the 20 definitions.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerKunai.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/BossFightConditions.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace Kiv::Solvane::Tazlo {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

// Taken from the encounter's own constant, so the level event that buildDeath() sends and the one
// the encounter script knows Tazlo's death by are the same number.
const uint32_t kDefeatedEvent = TandWEncounter::kTazloDied;
const uint32_t kDeathIntangibilityTag = hashFnv1a("Abilities_Boss_Tazlo:110");

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kImpactPfx = "build://Effects/CombatCommon/Impacts/Impact_Hit_Generic/Impact_Hit_Generic.pfx";
constexpr const char* kDeathCry = "event:/Combat/BOSSES/Tazlo/Exertions_Tazlo_Death";
constexpr const char* kSlashPrep = "event:/Combat/BOSSES/Tazlo/Combat_Tazlo_Slash_Prep_01";
constexpr const char* kSlash = "event:/Combat/BOSSES/Tazlo/Combat_Tazlo_Slash_01";
constexpr const char* kSpinPrep = "event:/Combat/BOSSES/Tazlo/Combat_Tazlo_Chainsaw_Spin_Prep_01";
constexpr const char* kSpin = "event:/Combat/BOSSES/Tazlo/Combat_Tazlo_Chainsaw_Spin_01";
constexpr const char* kSpinSecond = "event:/Combat/BOSSES/Tazlo/Combat_Tazlo_Chainsaw_Spin_02";
constexpr const char* kDashPrep = "event:/Combat/BOSSES/Tazlo/Combat_Tazlo_Dash_Prep_01";
constexpr const char* kDashSound = "event:/Combat/BOSSES/Tazlo/Combat_Tazlo_Dash_01";
constexpr const char* kCordPull = "event:/Combat/BOSSES/Tazlo/Combat_Tazlo_Chainsaw_Pull_Sequence_01";
constexpr const char* kOilImpact = "event:/Combat/BOSSES/Tazlo/Combat_Oil_Impact";
constexpr const char* kAttack1Pfx = "build://Effects/Characters/Enemies/Tazlo/Tazlo_Attack1/Tazlo_Attack1.pfx";
constexpr const char* kAttack2Pfx = "build://Effects/Characters/Enemies/Tazlo/Tazlo_Attack2/Tazlo_Attack2.pfx";
constexpr const char* kFinisherPfx =
    "build://Effects/Characters/Enemies/Tazlo/Tazlo_AttackFinisher/Tazlo_AttackFinisher.pfx";
constexpr const char* kChargeHitPfx =
    "build://Effects/Characters/Enemies/Tazlo/Tazlo_ChargeHit/Tazlo_ChargeHit.pfx";
constexpr const char* kSlidePfx =
    "build://Effects/Characters/Enemies/Tazlo/Tazlo_ChainsawGuitar_Dash/Tazlo_ChainsawGuitar_Dash.pfx";
constexpr const char* kBlobCore = "build://Effects/Prototyping/FromEmberwake/ProjectileCore/ProjectileCore.pfx";
constexpr const char* kBlobTrail = "build://Effects/Common/Fire/FireBall/FireBall_01_SmokeTrail.pfx";

constexpr uint32_t kAnimAttack1 = 0x56b1e924;
constexpr uint32_t kAnimAttack2 = 0x59b1eddd;
constexpr uint32_t kAnimFinisher = 0xb15c450a;
constexpr uint32_t kAnimPowerSlide = 0x0bc96b5b;
constexpr uint32_t kAnimChaseStart = 0x117813c6;
constexpr uint32_t kAnimChaseLoop = 0x9270fd7c;
constexpr uint32_t kAnimChaseHit = 0x9a1cefb7;
constexpr uint32_t kAnimChaseStop = 0x93bd8970;
constexpr uint32_t kAnimOilSpill = 0x7df2f54e;
constexpr uint32_t kAnimDeathLoop = 0x36fa7cec;
constexpr uint32_t kSlideEvent = 0x9da56640;
constexpr uint32_t kChaseEvent = 0x3c28e799;
constexpr uint32_t kOilEvent = 0x61009c83;

constexpr uint32_t kAddTarget = 0x54948bc0; // AB_AddTargetToSelection
constexpr uint32_t kModifyInt = hashFnv1a("AB_ModifyInt");
constexpr uint32_t kQueue = hashFnv1a("AB_QueueAbility");
constexpr uint32_t kSpawnActor = hashFnv1a("AB_SpawnActor");
constexpr uint64_t kRequired = TargetQuery::kRequiredFlags;
constexpr uint64_t kDamageFlags = TargetQuery::kShapeDamageFlags;
// Shortest vector still taken as a direction. normalisedOrDefault() compares squared lengths, so
// the working threshold there is 0.01 x 0.01 = 0.0001.
constexpr float kFacingFloor = 0.01f;

// The four lock records are shared by the builders below. A timeline that adds kLock or kBlock
// must also add kUnlock or kUnblock on each path that reaches its end, since the locks are
// separate elements and not scopes that close by themselves.
const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// ---- shared terms ---------------------------------------------------------------

G::TimelineElement* create(uint32_t kind, const void* record) { return G::createTimelineElement(kind, record); }

void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

// The attacks' opening: abilities, movement, "Buff_Engaged" for the run.
void opening(G::Timeline& list)
{
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::applyBuff(list, "Buff_Engaged", -1.0f, true);
}

// Undoes the two locks of opening() in reverse order, movement first. "Buff_Engaged" is not
// touched here, because opening() applies it for the run of the ability. Add this after the last
// wait, or the boss is free to act during his recovery.
void closing(G::Timeline& list)
{
    Steps::add(list, K::kLockMovement, &kUnlock);
    Steps::add(list, K::kLockAbilities, &kUnblock);
}

// The wait is handed over as a value source from ThornKeep, not as a plain number. Windups and
// recoveries use this form, while the chase loop and the oil spill use Steps::wait() with plain
// seconds. A step that must line up with a warning needs the same kind of time as that warning.
void scaledWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

void sound(G::Timeline& list, const char* event, bool stopOnCancel)
{
    G::SoundParams record(0);
    record.setFMODEventPath(event);
    if (stopOnCancel)
        record.setStopAtFinish();
    Steps::add(list, PresentationKind::kSound3D, &record);
}

// With atAttackSpeed the clip's speed comes from ThornKeep::attackRate(), the same source
// groundEffect() uses, so the clip and its effect keep pace with each other. Without it the clip
// runs at a fixed 1.0, as the chase loop and the oil spill need, since their waits are in plain
// seconds.
void animation(G::Timeline& list, uint32_t hash, bool atAttackSpeed, uint8_t flags = 0)
{
    G::PlayAnimationParams record;
    record.init(hash);
    record.setSpeed(atAttackSpeed ? ThornKeep::attackRate() : G::makeFloatValue(1.0f));
    record.mFlags = flags;
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

void flash(G::Timeline& list)
{
    const G::ShaderFlashParams record = ThornKeep::flash(0.45f);
    Steps::shaderFlash(list, record);
}

// A ground effect of size s at the boss's origin, at the attack rate.
void groundEffect(G::Timeline& list, const char* path, float size)
{
    G::PfxParams effect;
    effect.setPath(path).setAttachOrigin();
    effect.setRadius(size);
    effect.setRadiusFactor(ThornKeep::projectionSize());
    effect.setSpeed(ThornKeep::attackRate());
    Steps::playPfx(list, effect);
}

// An argument left false keeps whatever initWithMode(0) set up. The swings and the slide call this
// twice: first with option B alone as the windup starts, then again with option D cleared and the
// correction sent, shortly before the blow is committed.
void face(G::Timeline& list, bool optionB, bool clearD, bool replicate)
{
    G::FacingParams record;
    record.initWithMode(0);
    if (optionB)
        record.setOptionB();
    if (clearD)
        record.clearOptionD();
    if (replicate)
        record.setSendCorrection();
    Steps::add(list, K::kSetFacingDirection, &record);
}

void faceValue(G::Timeline& list, float value)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setRate(G::makeFloatValue(value));
    Steps::add(list, K::kSetFacingDirection, &record);
}

// Kind 4 along the boss's own facing, option D cleared.
void keepFacing(G::Timeline& list)
{
    G::FacingParams record;
    G::TypedVec3 direction;
    // The direction is a callback because the builder has no actor to ask. ownerFacing() answers
    // from the running timeline's owner, so the facing kept is the boss's at run time.
    direction.setCallback(&ownerFacing);
    record.initWithPoint(direction);
    record.clearOptionD();
    Steps::add(list, K::kSetFacingDirection, &record);
}

// The strike announcement: the marker, then the event to the boss itself.
void announce(G::Timeline& list, bool withEvent)
{
    // The marker goes out for all of the strikes, but the event only on request: the swings, the
    // finisher and the chase hit send kStrikeEvent too, while the slide and the chase loop set
    // just the marker.
    const G::TimelineCallbackParams marker{setOwnerFlagBit33};
    Steps::add(list, K::kCallback, &marker);
    if (withEvent)
        Steps::ownerBuffEvent(list, kStrikeEvent);
}

// The amount is the base damage. The multiplier is a callback, so scaling is worked out when the
// damage is dealt, and callers should pass the unscaled figure (4 or 6 for the finisher, 5 or 7
// for the chase hit).
DealDamageParams difficultyDamage(float amount)
{
    DealDamageParams deal;
    deal.init();
    deal.setAmount(G::makeFloatValue(amount));
    G::TypedValue32 factor;
    factor.setCallback(&TargetQuery::damageScaleWithThorn);
    deal.setMultiplier(factor);
    deal.setDamageFlags(kDamageFlags);
    deal.mTargetChoice = 1;
    return deal;
}

// Hostile actors within radius x effectSizeFactor of the boss, then the
// damage, then the selection cleared.
void circleHit(G::Timeline& list, float radius, float damage)
{
    // The radius takes the same projectionSize() factor as groundEffect(), so passing one radius
    // to both keeps the picture and the hit area equal. The order is fixed: the damage step works
    // on what the filter selected, and the clear keeps those actors out of later selection checks.
    G::SelectActorsParams select;
    select.setCircleFilter(&TargetQuery::filterOtherTeams, kRequired);
    select.setRadius(radius).setRadiusScale(ThornKeep::projectionSize());
    Steps::add(list, K::kSelectActorsFromFilter, &select);
    const DealDamageParams deal = difficultyDamage(damage);
    Steps::add(list, K::kDealDamage, &deal);
    Steps::add(list, K::kClearSelection, nullptr);
}

// Keeps the vertical part, so the result is a 3D unit vector and not a ground heading. Anything
// shorter than 0.01 becomes +x: (0.005, 0, 0) has a squared length of 0.000025, below 0.0001, and
// gives (1, 0, 0). This spares callers a division by nearly zero.
Vector3 normalisedOrDefault(Vector3 v)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    const float length = std::sqrt(squared);
    if (squared < kFacingFloor * kFacingFloor || length < 1.1920929e-7f)
        return {1.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

// The C library's rand() over 2^31, in [0, 1).
float unitRand() { return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f); }

} // namespace

// ---- exported helpers -------------------------------------------------------------

void appendPersistentBlocks(G::BuffScript* operation, std::span<const G::ApplyBuffParams> applies)
{
    if (!operation)
        return;
    // Blocks are added in the order of the span, and the plaque is hidden after them. A null
    // operation was turned away above, so a caller may pass on a failed creation without checking
    // it.
    for (const G::ApplyBuffParams& apply : applies)
        Steps::block(operation, G::BB_ApplyBuff::kHash, &apply);
    const G::HidePlaqueParams hidden{255, 0};
    Steps::block(operation, hashFnv1a("BB_HidePlaque"), &hidden);
}

void buildFightPersistent(G::CBuff* buff, int32_t healthInteger, const char* hitReaction)
{
    G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger());
    if (!held)
        return;
    // The position of the first entry matters: the health calculator is the one that takes the
    // integer parameters, and they are written below through index 0. New entries belong after it,
    // and the array size must grow with them.
    G::ApplyBuffParams applies[7] = {
        Steps::bearerApply(hashFnv1a("Buff_ActorScaling_HealthCalculator")),
        Steps::bearerApply(hashFnv1a("Buff_Standard_HitReaction")),
        Steps::bearerApply(hashFnv1a("Buff_Phase1_TWFight")),
        Steps::bearerApply(hashFnv1a("Buff_Boss")),
        Steps::bearerApply(hashFnv1a(hitReaction)),
        Steps::bearerApply(hashFnv1a("Buff_Currency_GrantOnDeath")),
        Steps::bearerApply(hashFnv1a("Buff_EnemyActor")),
    };
    // healthInteger reaches only the health calculator. Tazlo's own persistent buff passes 0 for
    // it; the parameter exists so that another fight buff can use the same frame with its own
    // number.
    applies[0].mIntParam1 = G::makeIntValue(healthInteger);
    applies[0].mIntParam2 = G::makeIntValue(0);
    appendPersistentBlocks(held, applies);
}

bool bearerHasTeleportOut(G::TimelineContext& context)
{
    return actorHasBuff(context.getOwnerActor(), hashFnv1a(kTeleportOut));
}

Vector3 ownerFacing(G::TimelineContext& context)
{
    // Without an owner the zero vector goes in and +x comes out, so keepFacing() is given a unit
    // direction in either case.
    const G::CActor* owner = context.getOwnerActor();
    return normalisedOrDefault(owner ? owner->getForward() : Vector3{});
}

void pointAheadOfOwner(const G::BlockContextRef& context, G::CActor* actor, Vector3& out)
{
    // The owner of the context's ability is preferred, and the actor passed in serves only when
    // there is no ability or it has no owner. With neither, out is left as the caller set it. An
    // owner at (3, 0, 5) facing (0, 0, 1) gives (3, 0, 6).
    G::TimelineContext* ability = context.ability();
    const G::CActor* owner = ability && ability->getOwnerActor() ? ability->getOwnerActor() : actor;
    if (!owner)
        return;
    const Vector3 f = normalisedOrDefault(owner->getForward());
    const Vector3 p = owner->getPosition();
    out = {p.x + f.x, p.y + f.y, p.z + f.z};
}

void appendChaseClosing(G::Timeline& list, G::BlockCondition* condition, G::Timeline& then)
{
    // An empty timeline, so nothing happens when the condition fails. The unlocks are added to the
    // outer list after the branch and therefore run on both paths; moved into "then", they would
    // be skipped after a successful chase and leave the boss locked.
    G::Timeline otherwise;
    Steps::branch(list, condition, then, otherwise);
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

// ---- callbacks ----------------------------------------------------------------------

namespace Callbacks {

// Tells whether the first selected actor stands ahead of the owner, on the ground plane only. The
// limit 0.65 is a cosine, about 49 degrees to either side: a target at 45 degrees gives 0.707 and
// passes, one at 60 degrees gives 0.5 and fails. An empty selection or a missing actor counts as
// not in front.
bool selectionInFrontCone(G::TimelineContext& context)
{
    if (context.getSelectedCount() == 0)
        return false;
    const G::CActor* owner = context.getOwnerActor();
    const G::CActor* first = context.getSelectedActor(0);
    if (!owner || !first)
        return false;
    const Vector3 f3 = owner->getForward();
    float fx = f3.x, fz = f3.z;
    const float fSquared = fx * fx + fz * fz;
    // A facing that is almost vertical or zero has no usable ground part, so +x stands in for it
    // and the division below is avoided.
    if (fSquared < 1.1920929e-6f) {
        fx = 1.0f;
        fz = 0.0f;
    } else {
        const float length = std::sqrt(fSquared);
        fx /= length;
        fz /= length;
    }
    float dx = first->getPosition().x - owner->getPosition().x;
    float dz = first->getPosition().z - owner->getPosition().z;
    const float dSquared = dx * dx + dz * dz;
    if (dSquared >= 0.0001f) {
        const float length = std::sqrt(dSquared);
        dx /= length;
        dz /= length;
    } else {
        // Within 0.01 of the owner there is no direction to measure, so the opposite of the facing
        // is used. The dot product is then -1 and the answer false, which makes lungeBranch()
        // lunge straight ahead instead of toward a point the boss already stands on.
        dx = -fx;
        dz = -fz;
    }
    return fx * dx + fz * dz > 0.65f;
}

Vector3 chaseTargetPoint(G::TimelineContext& context)
{
    Vector3 out;
    DaggerKunai::pursuitPoint(G::BlockContextRef(context), context.getOwnerActor(), out);
    return out;
}

bool hitActorHasKind2(G::ShotContext& context) { return ActorHelpers::definitionHasTag(context.mpContextActor, 2); }

Vector3 randomOilSpillPoint(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    const Vector3 p = owner ? owner->getPosition() : Vector3{};
    // The three draws are separate statements, which fixes their order: heading first, then c,
    // then distance. Written as arguments of one call, their order would be up to the compiler.
    const float u1 = unitRand();
    const float u2 = unitRand();
    const float u3 = unitRand();
    const float heading = 2.0f * kPi * u1;
    const float c = 2.0f * u2 - 1.0f;
    // sin(acos(c)) equals sqrt(1 - c * c), so the radius drawn from 4.5 to 10.5 is shortened the
    // further c is from 0, and points can land nearer than 4.5. With u1 = 0.25, u2 = 0.5 and u3 =
    // 0.5 the heading is a quarter turn, c is 0, the distance 7.5, and the point lies 7.5 along +z
    // from the boss at his own height.
    const float distance = (4.5f + 6.0f * u3) * std::sin(std::acos(c));
    return {p.x + distance * std::cos(heading), p.y, p.z + distance * std::sin(heading)};
}

} // namespace Callbacks

namespace {

// ---- definition table ---------------------------------------------------------------

template <void (*Build)(G::CAbility*, bool), bool Enraged>
void variant(G::CAbility* ability)
{
    // Turns a two-argument builder into the one-argument function that abilityThunk takes, with
    // the enraged choice fixed at compile time. Both table entries of a pair therefore share one
    // builder, and a change to it reaches both unless it tests the flag.
    Build(ability, Enraged);
}

// Adds no operations, so the buff does nothing by itself and has only its name and its presence on
// the bearer to offer.
void buildTriggerDamage(G::CBuff*) {}

G::BuffDefinitionRecord gBuffs[] = {
    {kPersistent, &buffThunk<&buildPersistent>, nullptr},
    {kFriendDead, &buffThunk<&buildFriendDeadBuff>, nullptr},
    {"Buff_Boss_Tazlo_Hit_Reaction", &buffThunk<&buildHitReactionBuff>, nullptr},
    {"Buff_Tazlo_Trigger_Damage", &buffThunk<&buildTriggerDamage>, nullptr},
};
static_assert(std::size(gBuffs) == 4);

// Names are the keys: the queue steps below refer to the finisher and both chase hits by the hash
// of these strings. Renaming an entry without changing its hashFnv1a() use compiles without
// complaint, but the queued ability is then no longer found under that hash.
G::AbilityDefinitionRecord gAbilities[] = {
    {"Boss_Tazlo_Death", &abilityThunk<&buildDeath>, nullptr},
    {"Boss_Tazlo_Hit_Reaction", &abilityThunk<&buildHitReaction>, nullptr},
    {"Tazlo_Attack", &abilityThunk<&variant<&buildAttack, false>>, nullptr},
    {"Tazlo_Attack_Enraged", &abilityThunk<&variant<&buildAttack, true>>, nullptr},
    {"Tazlo_AttackFinisher", &abilityThunk<&variant<&buildFinisher, false>>, nullptr},
    {"Tazlo_AttackFinisher_Enraged", &abilityThunk<&variant<&buildFinisher, true>>, nullptr},
    {"Tazlo_PowerSlide_Attack", &abilityThunk<&variant<&buildPowerSlide, false>>, nullptr},
    {"Tazlo_PowerSlide_Attack_Enraged", &abilityThunk<&variant<&buildPowerSlide, true>>, nullptr},
    {"Tazlo_Chase", &abilityThunk<&variant<&buildChase, false>>, nullptr},
    {"Tazlo_Chase_Enraged", &abilityThunk<&variant<&buildChase, true>>, nullptr},
    {"Tazlo_ChaseHit", &abilityThunk<&variant<&buildChaseHit, false>>, nullptr},
    {"Tazlo_ChaseHit_Enraged", &abilityThunk<&variant<&buildChaseHit, true>>, nullptr},
    {"Boss_Tazlo_OilSpill", &abilityThunk<&buildOilSpill>, nullptr},
};
static_assert(std::size(gAbilities) == 13);

// buildPowerSlide() and buildOilSpill() ask for these shots by the hash of the same strings, so
// the two places must be changed together.
G::ShotDefinitionRecord gShots[] = {
    {"Tazlo_PowerSlide_Shot", &shotThunk<&buildPowerSlideShot>, nullptr},
    {"Tazlo_PowerSlide_Shot_Enraged", &shotThunk<&buildPowerSlideShotEnraged>, nullptr},
    {"Boss_Tazlo_OilSpill_Projectile", &shotThunk<&buildOilSpillShot>, nullptr},
};
static_assert(std::size(gShots) == 3);

// The constructor runs during static initialisation, before main(). The shared statics are
// initialised first, then the tables are linked. The object is defined below the three arrays
// because, within one source file, static objects are initialised in the order they are defined.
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


// The hit flag still 0.
G::BlockCondition* chasing()
{
    // Each call creates a new condition object, and the chase uses one for each branch that asks.
    // When creation fails, null is handed on to the branch as it is.
    G::CompareCondition* condition = G::CompareCondition::create();
    if (!condition)
        return nullptr;
    // The same variable that setHitFlag() writes. The chase sets it to 0 before its first step and
    // to 1 on contact, so this condition means that nobody has been reached yet.
    condition->mValue.setVariable(kChaseHitFlag, G::kScopeAbility);
    condition->mReference = G::makeIntValue(0);
    condition->mOp = 2;
    return condition;
}

G::AbilityModifyVariableParams setHitFlag(int32_t value)
{
    G::AbilityModifyVariableParams modify(kChaseHitFlag);
    modify.set(G::makeIntValue(value));
    return modify;
}

} // namespace

// ---- the frame ----------------------------------------------------------------------

void buildPersistent(G::CBuff* buff) { buildFightPersistent(buff, 0, "Buff_Boss_HitReaction_Tazlo"); }

void buildFriendDeadBuff(G::CBuff* buff)
{
    // The shared bonus is applied once, when this buff arrives, and not again while it stays. If
    // the operation cannot be created, the bonus is skipped but the while-active operation below
    // is still added.
    if (G::BuffScript* once = Steps::operation(buff, G::OnApplyTrigger())) {
        const G::ApplyBuffParams bonus = Steps::bearerApply(hashFnv1a("Buff_Boss_TW_FriendDead"));
        Steps::block(once, G::BB_ApplyBuff::kHash, &bonus);
    }
    Steps::operation(buff, G::WhileActiveTrigger());
}

void buildHitReactionBuff(G::CBuff* buff)
{
    G::BuffScript* hit = Steps::operation(buff, G::PostReceiveDamageTrigger());
    if (!hit)
        return;
    G::BuildingBlockList list;
    G::PfxParams impact;
    impact.setPath(kImpactPfx).setJoint("Chest").setFollow(true);
    impact.setColorFloat(0.1f, 0.4f, 1.0f);
    Steps::pfx(list, impact);
    hit->addBlocks(std::move(list));
}

void buildHitReaction(G::CAbility* ability)
{
    if (ability)
        Steps::shakeMesh(ability->mTimeline, 0.4f, 0.2f, 59.0f);
}

void buildDeath(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // The locks and the intangibility come before everything else, so that the dying boss can
    // neither act nor go on being fought while the scene plays.
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Intangibility"), -1.0f, false, kDeathIntangibilityTag, 0});
    Steps::applyBuff(list, "Buff_HidePlaque");
    // Sent before the death animation, so the level hears of the defeat at once and not after the
    // 2.8 seconds of waits that follow (0.1 + 2.7).
    Steps::levelEvent(list, kDefeatedEvent);
    Steps::playAnimation(list, hashFnv1a("death"));
    Steps::wait(list, 0.1f);
    Steps::sound3D(list, kDeathCry);
    Steps::wait(list, 2.7f);
    // The looping clip starts once the death clip has had its time, and holds the pose while the
    // release step runs with bearerHasTeleportOut() as its condition. The owner is destroyed only
    // after that.
    Steps::playAnimation(list, kAnimDeathLoop, 1);
    BossDeath::appendRelease(list, &bearerHasTeleportOut, 1.5f);
    Steps::destroyOwner(list);
    closing(list);
}

// ---- the two-swing attack and finisher --------------------------------------------

namespace {

// One definition describes both the warning cone and the hit: buildAttack() spawns the indicator
// from it and later builds the damage query from it. Changing the radius or the angle here
// therefore moves both together. Only the damage depends on enraged, 6 against 4.
WarningIndicatorDef swingShape(bool enraged, float indicatorTime)
{
    WarningIndicatorDef def;
    def.mConeRadius = G::makeFloatValue(4.5f);
    def.mConeAngle = 150.0f;
    def.mConeAngleIndex = 3;
    def.mDamage = G::makeFloatValue(enraged ? 6.0f : 4.0f);
    def.mDamageOptions = kDamageFlags;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mColourKind = 6;
    def.mDuration = G::makeFloatValue(indicatorTime);
    def.mOpacity = G::makeFloatValue(0.7f);
    def.mbOnOwner = 1;
    return def;
}

// A segment along the boss's facing from the start offset, of the length
// and radius (both times effectSizeFactor).
void lungeCheck(G::Timeline& list, float offset, float radius, float length)
{
    // Leaves its result in the selection for lungeBranch() to read, so no step that changes the
    // selection may come between the two. For the plain first swing the numbers are offset 2.5,
    // radius 1.65 and length 1.0, with the radius scaled further at run time.
    G::SelectActorsParams check;
    check.setCapsuleFilter(&TargetQuery::lineFilterOtherTeams, kRequired);
    check.setRadius(radius).setRadiusScale(ThornKeep::projectionSize());
    check.setForwardOffset(offset);
    check.setLength(length, false);
    check.setUseFacing();
    Steps::add(list, K::kSelectActorsFromFilter, &check);
}

// With no one in the segment: the target added, then a 1.2 lunge toward
// it when it stands in front of the boss, else straight ahead.
void lungeBranch(G::Timeline& list, float seconds, bool turnFirst)
{
    G::Timeline empty;
    G::Timeline lunge;
    // The selection is empty when this arm runs, so the ability's target becomes the first
    // selected actor, which is the one selectionInFrontCone() looks at.
    lunge.append(create(kAddTarget, nullptr));
    G::Timeline toward;
    // Only the second swing turns here, toward a target that has moved since the first one. The
    // first swing has already set its facing before its warning.
    if (turnFirst)
        face(toward, true, true, false);
    G::DashParams at;
    at.setDirectionCallback(&G::AbilityDirections::towardTargetPoint, 1.2f).setDuration(seconds);
    at.setFollowNavMesh(false);
    Steps::add(toward, K::kDash, &at);
    G::Timeline ahead;
    G::DashParams straight;
    straight.setDirectionCallback(&G::AbilityDirections::ownerGroundFacing, 1.2f).setDuration(seconds);
    straight.setFollowNavMesh(false);
    Steps::add(ahead, K::kDash, &straight);
    Steps::branch(lunge, FunctionCondition::create(&Callbacks::selectionInFrontCone), toward, ahead);
    // Mind the order of the arms: selectionCount(0, 0) holds when someone is selected, so the
    // empty arm belongs to a target already in reach and the lunge to an empty selection.
    // appendChaseStep() uses the condition in the same sense.
    Steps::branch(list, Steps::selectionCount(0, 0), empty, lunge);
}

} // namespace

void buildAttack(G::CAbility* ability, bool enraged)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // One number serves both checks with its roles exchanged. The first swing starts d ahead with
    // a radius of 0.66 d, the second starts 0.66 d ahead with a radius of d, so the second check
    // is wider and begins closer to the boss.
    const float d = enraged ? 3.0f : 2.5f;
    const float length = enraged ? 1.25f : 1.0f;
    const float effectSize = enraged ? 5.5f : 4.5f;
    // The indicator times, 0.5 here and 0.4 for the second swing, equal the scaled waits between
    // each warning and its blow. Change a time and its wait together, or the cone fills before or
    // after the hit.
    WarningIndicatorDef first = swingShape(enraged, 0.5f);
    WarningIndicatorDef second = first;
    second.mDuration = G::makeFloatValue(0.4f);

    opening(list);
    face(list, true, false, false);
    flash(list);
    animation(list, kAnimAttack1, true);
    sound(list, kSlashPrep, true);
    scaledWait(list, 0.1f);
    face(list, true, true, true);
    {
        // The spawner gets a copy, so nothing it may do to the definition can reach the one the
        // hit is built from further down.
        WarningIndicatorDef warning = first;
        behaviorList(list, WarningIndicators::spawnCone(warning));
    }
    scaledWait(list, 0.5f);
    lungeCheck(list, d, 0.66f * d, length);
    lungeBranch(list, 0.15f, false);
    // Whoever the check or the lunge selected is dropped here, so the hit below starts from an
    // empty selection and not from actors found by the narrower segment test.
    Steps::add(list, K::kClearSelection, nullptr);
    announce(list, true);
    sound(list, kSlash, true);
    groundEffect(list, kAttack1Pfx, effectSize);
    behaviorList(list, TargetQuery::fromDefinition(first, true, &EnemyScaling::projectionScale));
    // Empties the selection before the second swing. Otherwise actors hit by the first one would
    // still be selected at the next lunge decision, and the boss would take them as being in
    // reach.
    Steps::add(list, K::kClearSelection, nullptr);
    scaledWait(list, 0.6f);
    animation(list, kAnimAttack2, true);
    sound(list, kSlashPrep, true);
    {
        WarningIndicatorDef warning = second;
        behaviorList(list, WarningIndicators::spawnCone(warning));
    }
    scaledWait(list, 0.4f);
    lungeCheck(list, 0.66f * d, d, length);
    lungeBranch(list, 0.14f, true);
    Steps::add(list, K::kClearSelection, nullptr);
    announce(list, true);
    groundEffect(list, kAttack2Pfx, effectSize);
    sound(list, kSlash, true);
    behaviorList(list, TargetQuery::fromDefinition(second, true, &EnemyScaling::projectionScale));
    scaledWait(list, 0.4f);
    // Queued while the boss is still locked, just before closing() lets go, so the finisher is
    // already waiting when the attack ends. Its position comes from pointAheadOfOwner(), one unit
    // in front of him, so the combination carries on in the direction of the second swing.
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a("Tazlo_AttackFinisher");
    queue.mpfnPosition = &pointAheadOfOwner;
    queue.mFlags[1] = 1; // forced
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::add(list, kQueue, &queue);
    closing(list);
}

void buildFinisher(G::CAbility* ability, bool enraged)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // The warning, the ground effect and the hit all take this one radius, 5.0 or 6.5. The
    // warning's 0.4 likewise equals the scaled wait before the strike.
    const float radius = enraged ? 6.5f : 5.0f;
    opening(list);
    // Holds the direction inherited from the attack instead of turning to the target again.
    keepFacing(list);
    animation(list, kAnimFinisher, true);
    sound(list, kSpinPrep, true);
    flash(list);
    {
        WarningIndicatorDef warning;
        warning.mRadius = G::makeFloatValue(radius);
        warning.mbAltColour = 1;
        warning.mbTimeScaled = 1;
        warning.mColourKind = 6;
        warning.mDuration = G::makeFloatValue(0.4f);
        warning.mFillDelay = G::makeFloatValue(0.0f);
        warning.mOpacity = G::makeFloatValue(1.0f);
        behaviorList(list, WarningIndicators::spawn(warning));
    }
    scaledWait(list, 0.4f);
    announce(list, true);
    groundEffect(list, kFinisherPfx, radius);
    sound(list, kSpinSecond, true);
    sound(list, kDebugEvent, false);
    circleHit(list, radius, enraged ? 6.0f : 4.0f);
    scaledWait(list, 1.0f);
    closing(list);
}

// ---- the power slide ----------------------------------------------------------------

void buildPowerSlide(G::CAbility* ability, bool enraged)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    face(list, true, false, false);
    faceValue(list, 90.0f);
    animation(list, kAnimPowerSlide, true, 2);
    sound(list, kDashPrep, true);
    Steps::levelEvent(list, kSlideEvent);
    flash(list);
    scaledWait(list, 0.1f);
    {
        WarningIndicatorDef line;
        // The same 16.5 as the slide's distance below, so the line shows the whole path. Its half
        // width, 1.25 or 1.5, repeats the figure slideShot() passes for the damage. These pairs
        // are separate literals and have to be changed together.
        line.mLineLength = G::makeFloatValue(16.5f);
        line.mLineHalfWidth = G::makeFloatValue(enraged ? 1.5f : 1.25f);
        line.mbTimeScaled = 1;
        line.mColourKind = 6;
        line.mDuration = G::makeFloatValue(0.4f);
        line.mOpacity = G::makeFloatValue(1.0f);
        line.mbOnOwner = 1;
        behaviorList(list, WarningIndicators::spawnLine(line, -500.0f));
    }
    // The two waits of 0.2 add up to the line's 0.4. The facing set between them is the last
    // correction of the aim: the slide follows the boss's ground facing, so he commits to a
    // direction 0.2 before he moves.
    scaledWait(list, 0.2f);
    face(list, true, true, true);
    scaledWait(list, 0.2f);
    G::ShootProjectileParams shoot(hashFnv1a(enraged ? "Tazlo_PowerSlide_Shot_Enraged" : "Tazlo_PowerSlide_Shot"),
                                   hashFnv1a("Shot_Default"));
    shoot.aimTowardAbilityTarget();
    Steps::add(list, K::kShootProjectile, &shoot);
    announce(list, false);
    G::DashParams slide;
    // 16.5 units in 0.7 seconds is about 23.6 units a second at a rate of 1. The rate comes from
    // the same time scale the warning indicators use.
    slide.setDirectionCallback(&G::AbilityDirections::ownerGroundFacing, 16.5f);
    slide.setDuration(0.7f);
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    slide.setRateScale(scale);
    Steps::add(list, K::kDash, &slide);
    sound(list, kDashSound, true);
    // Has to outlast the 0.7 of the slide, since closing() releases the locks right after it. The
    // rest of the 2.2 is the pause in which heroes can answer.
    scaledWait(list, 2.2f);
    closing(list);
}

namespace {

void slideShot(G::CShot* shot, void* presentation, bool enraged)
{
    // The cast is unchecked, so the caller must pass either a ShotVisuals or null. On null only
    // the effect is skipped here, and the null is handed on to the damage helper.
    auto* visuals = static_cast<G::ShotVisuals*>(presentation);
    if (visuals)
        visuals->mpProjectileEffect = kSlidePfx;
    ShotList::appendDealDamage(shot, visuals, true, true, "DashEffects", nullptr, enraged ? 1.5f : 1.25f, 0.8f,
                               enraged ? 8.0f : 6.0f);
}

} // namespace

void buildPowerSlideShot(G::CShot* shot, void* presentation) { slideShot(shot, presentation, false); }

void buildPowerSlideShotEnraged(G::CShot* shot, void* presentation)
{
    // The enraged shot is the plain one with larger numbers plus one more trigger. The common part
    // comes first, and if the trigger cannot be made the shot still deals its damage.
    slideShot(shot, presentation, true);
    if (!shot)
        return;
    auto* ally = addShotTrigger<G::ShotTrigger_Hit>(shot);
    if (!ally)
        return;
    // Turns this trigger toward the boss's own side, while the damage set up by slideShot() is a
    // separate matter. Together with the tag test below, running into a fitting ally stuns that
    // ally for 5 seconds.
    ally->mbSameTeam = 1;
    G::ShotTrigger::bindComponent(ally, shot, 0);
    // The shot rides on the boss: the boss himself is no ally it runs into.
    G::ShotTrigger::excludeOwner(ally);
    G::BuildingBlockList stun;
    G::ApplyBuffParams apply = G::ApplyBuffParams::forShot(hashFnv1a("Buff_BossFacing_Stun"));
    apply.mDuration = G::makeFloatValue(5.0f);
    apply.mTarget = 1;
    appendShotBlock(stun, "SB_ApplyBuff", &apply);
    G::IfParams branch;
    branch.mpCondition = FunctionCondition::create(&Callbacks::hitActorHasKind2);
    branch.mThen = std::move(stun);
    appendShotBlock(ally->mBlocks, "SB_If", &branch);
}

// ---- the chase ----------------------------------------------------------------------

namespace {

// Only the windup ring is scaled. The rings of the chase proper last loopTime in plain seconds,
// because the steps they accompany wait in plain seconds too.
G::TimelineElementList chaseWarning(float radius, uint32_t style, float seconds, bool scaled, float value)
{
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(radius);
    def.mbAltColour = 1;
    def.mbTimeScaled = scaled ? 1 : 0;
    def.mColourKind = style;
    def.mDuration = G::makeFloatValue(seconds);
    def.mFillDelay = G::makeFloatValue(0.0f);
    def.mOpacity = G::makeFloatValue(value);
    def.mbOnOwner = 1;
    return WarningIndicators::spawn(def);
}

void appendChaseStep(G::Timeline& list, bool enraged, uint32_t i)
{
    // Equal to the inner ring's radius in buildChase(), so stepping into that ring is what counts
    // as being caught. Keep the two in line.
    const float reach = enraged ? 4.0f : 3.0f;
    G::Timeline then;
    then.append(create(kAddTarget, nullptr));
    {
        G::Timeline none;
        G::Timeline some;
        G::SelectActorsParams quarry;
        quarry.setCircleFilter(&chaseTargetFilter, 0);
        quarry.setIncludeFlag14();
        G::TypedVector centre;
        centre.setCallback(&ownerPositionPoint);
        quarry.setOrigin(centre);
        Steps::add(none, K::kSelectActorsFromFilter, &quarry);
        // Falls back to a search around the boss when the ability's target gave nothing to select,
        // so the run still has someone to follow. When someone is already selected, the empty arm
        // is taken and the target stays.
        Steps::branch(then, Steps::selectionCount(0, 0), some, none);
    }
    {
        G::TypedVector point;
        point.setCallback(&Callbacks::chaseTargetPoint);
        G::DashParams run;
        // The value falls by 0.1 with each step, as each step waits 0.1, so it is the time the
        // chase has left: 3.4 at step 0 and 0.2 at step 32, or 4.4 down to 0.2 at step 42 when
        // enraged. The run is issued anew each step so that it follows a moving target.
        run.setDestinationPointRaw(point, G::makeFloatValue((enraged ? 4.4f : 3.4f) - 0.1f * float(i)),
                                   G::makeFloatValue(-2.0f));
        run.setFollowNavMesh(false);
        Steps::add(then, K::kDash, &run);
    }
    // Needed before the reach check: with the quarry still selected, the count below would report
    // a catch at whatever distance it was.
    Steps::add(then, K::kClearSelection, nullptr);
    sound(then, kDebugEvent, false);
    {
        G::SelectActorsParams check;
        check.setCircleFilter(&TargetQuery::filterOtherTeams, kRequired);
        check.setRadius(reach).setRadiusScale(ThornKeep::projectionSize());
        check.setIncludeFlag14();
        Steps::add(then, K::kSelectActorsFromFilter, &check);
    }
    {
        G::Timeline found;
        // Setting the flag first is what ends the chase. The wait at the end of this step, all
        // later steps and the stopping animation in the closing ask for it and are passed over.
        const G::AbilityModifyVariableParams reached = setHitFlag(1);
        Steps::add(found, kModifyInt, &reached);
        G::DashParams hold;
        hold.setStayInPlace(1.0f);
        Steps::add(found, K::kDash, &hold);
        G::QueueAbilityBlockParams queue;
        queue.mAbility = hashFnv1a(enraged ? "Tazlo_ChaseHit_Enraged" : "Tazlo_ChaseHit");
        queue.mFlags[1] = 1; // forced
        queue.mFlags[4] = 1; // admits flag 0x4000
        queue.mFlags[5] = 1; // the nearest hostile
        queue.mFallback = 1;
        queue.mDelay = G::makeFloatValue(0.0f);
        // One unit beyond the catch radius, 4 against 3 or 5 against 4, which leaves some room for
        // a hero who moves away between the check and the queued blow.
        queue.mRange = G::makeFloatValue(enraged ? 5.0f : 4.0f);
        Steps::add(found, kQueue, &queue);
        G::Timeline nobody;
        Steps::branch(then, Steps::selectionCount(0, 0), found, nobody);
    }
    Steps::add(then, K::kClearSelection, nullptr);
    {
        G::Timeline still;
        Steps::wait(still, 0.1f);
        G::Timeline done;
        // The flag is read again because this same step may just have set it. After a catch no
        // time is spent here, so the queued hit is not held back.
        Steps::branch(then, chasing(), still, done);
    }
    G::Timeline otherwise;
    // The whole step is guarded as well. The steps are all laid out in advance, so a catch at step
    // 5 leaves the later ones in the list, but each fails this test and costs no waiting.
    Steps::branch(list, chasing(), then, otherwise);
}

} // namespace

void buildChase(G::CAbility* ability, bool enraged)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    const float inner = enraged ? 4.0f : 3.0f;
    const float outer = enraged ? 6.5f : 5.5f;
    // Three figures belong together: this time, the base of the run's value in appendChaseStep(),
    // and the number of steps. 33 steps of 0.1 make 3.3 seconds and 43 make 4.3, each 0.1 short of
    // the rings' time.
    const float loopTime = enraged ? 4.4f : 3.4f;
    const uint32_t steps = enraged ? 43 : 33;

    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
    // Clears the flag before the first step tests it. A 1 found there would make the boss skip the
    // whole chase and its stop.
    const G::AbilityModifyVariableParams reset = setHitFlag(0);
    Steps::add(list, kModifyInt, &reset);
    behaviorList(list, chaseWarning(inner, 6, 1.0f, true, 0.45f));
    Steps::applyBuff(list, "Buff_Engaged", -1.0f, true);
    {
        G::ApplyBuffParams speed("Buff_SelfSpeed");
        speed.mTarget = G::kTargetsOwner;
        speed.mbTrackApplied = 1;
        speed.mFloatParam1 = G::makeFloatValue(enraged ? 1.0f : 0.75f);
        Steps::add(list, K::kApplyBuff, &speed);
    }
    flash(list);
    animation(list, kAnimChaseStart, true);
    sound(list, kDebugEvent, false);
    Steps::levelEvent(list, kChaseEvent);
    scaledWait(list, 0.9f);
    Steps::applyBuff(list, "Buff_IncreaseStance", -1.0f, true);
    announce(list, false);
    sound(list, kDebugEvent, false);
    behaviorList(list, chaseWarning(inner, 6, loopTime, false, 0.8f));
    // The faint outer ring has the radius of the blow in buildChaseHit(), 5.5 or 6.5, while the
    // inner one has the radius of the catch. Heroes see both who will set off the hit and how far
    // it will reach.
    behaviorList(list, chaseWarning(outer, 8, loopTime, false, 0.1f));
    animation(list, kAnimChaseLoop, false, 3);
    // The loop runs while the timeline is being built and unrolls the chase into 33 or 43 guarded
    // steps. Nothing repeats at run time, so the index is fixed into each step.
    for (uint32_t i = 0; i < steps; ++i)
        appendChaseStep(list, enraged, i);
    G::Timeline stop;
    G::DashParams halt;
    // Played only when the chase ran out without a catch. The standstill and the wait are both 1.2
    // seconds, so the boss stays put until the locks are released.
    halt.setStayInPlace(1.2f);
    Steps::add(stop, K::kDash, &halt);
    animation(stop, kAnimChaseStop, false);
    Steps::wait(stop, 1.2f);
    appendChaseClosing(list, chasing(), stop);
}

void buildChaseHit(G::CAbility* ability, bool enraged)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Larger than the catch radius by 2.5 in both forms, so the blow strikes enemies near the one
    // who was caught as well. The effect and the hit share the value.
    const float radius = enraged ? 6.5f : 5.5f;
    opening(list);
    keepFacing(list);
    Steps::wait(list, 0.1f);
    animation(list, kAnimChaseHit, true);
    sound(list, kSpinPrep, false);
    announce(list, true);
    groundEffect(list, kChargeHitPfx, radius);
    sound(list, kDebugEvent, false);
    sound(list, kSpin, false);
    circleHit(list, radius, enraged ? 7.0f : 5.0f);
    scaledWait(list, 1.4f);
    closing(list);
}

// ---- the oil spill ------------------------------------------------------------------

void buildOilSpill(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    face(list, false, false, false);
    animation(list, kAnimOilSpill, false);
    sound(list, kCordPull, false);
    Steps::levelEvent(list, kOilEvent);
    Steps::applyBuff(list, "Buff_Engaged", -1.0f, true);
    // Each pass picks its own point, lays a pool there and throws one blob at it. The five gaps of
    // 0.35 and the final 0.2 make 1.95 seconds of waiting, after which the boss is free while
    // blobs may still be in the air.
    for (int blob = 0; blob < 6; ++blob) {
        behaviorList(list, EffectsLocator::spawnAtPoint(&Callbacks::randomOilSpillPoint, true, 4.0f, 0.0f));
        AreaEffectSpec zone{};
        zone.mpAoe = "*AOE_Oil_Zone_Default*";
        zone.mSize = 2.5f;
        zone.mActiveTime = 8.0f;
        zone.mLeadTime = 0.0f;
        // The zone itself is set to deal no damage. Its 1.2 delay before spawning gives the blob
        // time to fly, so the pool does not lie there from the moment of the throw.
        zone.mDamage = 0.0f;
        zone.mRadius = 20.0f;
        zone.mPreSpawnDelay = 1.2f;
        behaviorList(list, AreaEffects::spawnPreSpawn(&zone));
        G::ShootProjectileParams shoot(hashFnv1a("Boss_Tazlo_OilSpill_Projectile"), hashFnv1a("Shot_Default"));
        // The blob goes to what is selected at that moment, which ties it to this pass's point.
        // The clear after the shot matters for the same reason: without it, the next blob would
        // have the earlier points among its targets.
        shoot.aimAtSelectedActors();
        shoot.setRadius(2.5f).setHeight(1.2f);
        Steps::add(list, K::kShootProjectile, &shoot);
        Steps::add(list, K::kClearSelection, nullptr);
        if (blob < 5)
            Steps::wait(list, 0.35f);
    }
    Steps::wait(list, 0.2f);
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

void buildOilSpillShot(G::CShot* shot, void* presentation)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        // Looks are set only when a presentation was passed. The motion and the triggers below do
        // not depend on it, so the shot behaves the same without visuals.
        visuals->mpProjectileEffect = kBlobCore;
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kBlobTrail;
        visuals->setFlagBytes(1, 0);
    }
    if (!shot)
        return;
    shot->setRadius(0.15f);
    shot->setLifetime(3.75f);
    if (auto* arc = G::createShotMotion<G::ArcShotMotion>(shot))
        arc->setStart(shot, shot->getFlightTime()).addControlPoint(shot, 0.5f, 0.0f, 2.0f * kPi / 7.0f);
    ShotDetonateParams impact;
    impact.mForceFlag = 1;
    // Two ways to end, each with its own trigger: touching the world detonates without the splat,
    // while finishing the arc plays the splat and then detonates. Each trigger is checked for
    // itself, so failing to create one leaves the other working.
    if (auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot))
        appendShotBlock(wall->mBlocks, "SB_Detonate", &impact);
    if (auto* landing = addShotTrigger<G::ShotTrigger_MotionFinished>(shot)) {
        G::SoundParams splat(0);
        splat.setFMODEventPath(kOilImpact);
        appendShotBlock(landing->mBlocks, "SB_Sound3D", &splat);
        appendShotBlock(landing->mBlocks, "SB_Detonate", &impact);
    }
    shot->setMarked(1);
}

// Hands out views of the static tables and copies nothing, so they stay valid for as long as the
// program runs. The order in the braces must follow the order of the members of UnitLinks.
UnitLinks links() { return {gAbilities, gBuffs, gShots}; }

} // namespace Kiv::Solvane::Tazlo
