/*
 * Turns an area record and its design data into the parameters that spawn and run a ground area,
 * then wraps them for whichever system hosts it. The ability, buff and level-logic builders pass
 * through fillAreaBuff first, which resolves the record and fills the apply parameters; each
 * builder then overwrites what its host needs differently, such as target, duration or callback
 * type. The buff forms spawn an effect actor into the selection and apply the buff to that
 * selection, so their block order matters. Nothing runs while building: positions, facings and
 * jitter are callbacks read later. The caller's record may be changed in place.
 */
#include "Common/Blocks/AreaEffects.h"

#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstdlib>

namespace Kiv::Solvane {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::ApplyBuffParams;
using Kiv::Gameplay::BuffSpawnActorParams;
using Kiv::Gameplay::TypedValue32;

namespace AreaEffects {

namespace {

// The record is kept at its registered size; only its first three fields
// are read.
namespace Aoe = AreaEffectBuffs::AoeLayout;

// Null and "" count alike as no name, so a zeroed record needs no special handling.
bool isEmpty(const char* text) { return !text || !*text; }

float drawJitter()
{
    // Kept in single precision: 1 + 0.2 x r, r in [0, 1).
    const float r = static_cast<float>(std::rand()) / 2147483648.0f;
    // A draw halfway through the range gives r = 0.5 and a factor of 1.1, so a 10 s duration
    // becomes 11 s. The factor lengthens a duration and does not shorten it.
    return 1.0f + 0.2f * r;
}

// Installs the EvalContext callback, which suits the buff forms only. Builders for timelines and
// level logic must replace it with the overload of their own context, as spawnPreSpawn and
// appendSpawnBeneathTracked do. The cast is needed to pick one of the jitterScale overloads.
void setDurationScale(const AreaEffectSpec& spec, TypedValue32& scale)
{
    if (spec.mbJitter)
        scale.setCallback(static_cast<Kiv::Gameplay::ValueWord (*)(Kiv::Gameplay::EvalContext&)>(&jitterScale));
    else
        scale = Kiv::Gameplay::makeFloatValue(1.0f);
}

// The spawn must come before the apply: it puts the new actor into the selection, and the apply,
// targeting kTargetsSelection, finds its target there.
void appendBlocks(Kiv::Gameplay::BuffScript* operation, const BuffSpawnActorParams& spawn,
                  const ApplyBuffParams& apply)
{
    operation->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_SpawnActor"), &spawn));
    operation->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_ApplyBuff"), &apply));
}

BuffSpawnActorParams effectActor()
{
    BuffSpawnActorParams spawn;
    spawn.setActor(kGenericEffectActor, kEffectActorDefinition);
    // The apply that follows reaches the actor through the selection.
    spawn.addToActorSet();
    return spawn;
}

// Team of the effect actor in the repeating, time-out and custom-event
// forms.
void teamFromFlags(const AreaEffectSpec& spec, BuffSpawnActorParams& spawn)
{
    // A negative team is clamped to 0 here and does not mean "inherit"; only the flag does that.
    // appendDelayedSpawnAtBearer follows another rule and must not be merged with this one.
    if (spec.mbTeamFromBearer)
        spawn.inheritTeam();
    else
        spawn.setTeam(Kiv::Gameplay::makeIntValue(spec.mTeam > 0 ? spec.mTeam : 0));
}

// Builds the area buff for a buff form; null operation when the record is
// missing or the buff or arena is.
Kiv::Gameplay::BuffScript* prepare(Kiv::Gameplay::CBuff* buff, AreaEffectSpec* spec, DamageTest test,
                                   ApplyBuffParams& apply)
{
    // The record is resolved before appendOperation, so a failure leaves no empty operation behind
    // on the buff.
    if (!buff || !spec || !fillAreaBuff(*spec, test, apply))
        return nullptr;
    // Only the buff's own duration becomes -1. Integer variable 2, already filled, still carries
    // lead plus active time in tenths.
    if (spec->mbPermanent)
        apply.mDuration = Kiv::Gameplay::makeFloatValue(-1.0f);
    return buff->appendOperation();
}

} // namespace

int32_t tenthsOf(float value)
{
    // 3.25 gives 32.5 and is stored as 32; -0.35 gives -3.5 and is stored as -3. The range test
    // must precede the cast, because converting a float that does not fit an int32_t is undefined
    // behaviour. The bounds are the floats nearest to the integer limits on the inner side.
    const float tenths = value * 10.0f;
    // Also catches NaN and the infinities.
    if (!(tenths > -2147483520.0f && tenths < 2147483520.0f))
        return 0;
    return static_cast<int32_t>(tenths);
}

// Raises mActiveTime even when it then returns false, so callers that must keep the original pass
// a copy. On failure out is left untouched.
bool fillAreaBuff(AreaEffectSpec& spec, DamageTest test, ApplyBuffParams& out)
{
    // Also catches NaN.
    if (!(spec.mActiveTime >= 1.0f))
        spec.mActiveTime = 1.0f;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    // Hash 0 stands for "no name" and skips the lookup, so an empty symbol ends in the same
    // warning as an unknown one.
    const uint32_t aoeHash = isEmpty(spec.mpAoe) ? 0 : hashFnv1a(spec.mpAoe);
    const void* data = pools && aoeHash ? pools->find(0, aoeHash, nullptr) : nullptr;
    if (!data) {
        KIV_LOG(Kiv::Base::kLogWarning, "[AreaEffects] No AOE record '%s'", spec.mpAoe ? spec.mpAoe : "");
        return false;
    }
    const DesignRecord record(data, Aoe::kSize);
    const char* buffName = record.readText(Aoe::kElementBuff);
    // The two tests differ only at exactly 0: kAboveZero then falls back to the record's default
    // damage, while kAtLeastZero takes 0 as a real override. Under either test a negative damage
    // selects the default.
    const bool damageUsed = test == DamageTest::kAboveZero ? spec.mDamage > 0.0f : spec.mDamage >= 0.0f;

    // Starts from fresh parameters, so nothing a caller left in out reaches the new block.
    out = ApplyBuffParams();
    out.mBuff.setConstant(isEmpty(buffName) ? 0u : hashFnv1a(buffName));
    out.mStacks = Kiv::Gameplay::makeIntValue(1);
    out.mbAddStacks = 1;
    out.mTarget = Kiv::Gameplay::kTargetsSelection;
    // Uses the active time after it was raised. A lead of 1.5 and an active time of 0.5 give 1.5 +
    // 1.0 = 2.5 s, and 25 in integer variable 2. Jitter is not part of this number; it acts
    // through the duration scale.
    const float lifetime = spec.mLeadTime + spec.mActiveTime; // single precision on purpose
    out.mDuration = Kiv::Gameplay::makeFloatValue(lifetime);
    setDurationScale(spec, out.mDurationScale);
    out.mFloatParam1 = Kiv::Gameplay::makeFloatValue(spec.mLeadTime);
    out.mFloatParam2 = Kiv::Gameplay::makeFloatValue(damageUsed ? spec.mDamage : record.readF32(Aoe::kDefaultDamage));
    out.mFloatParam3 =
        Kiv::Gameplay::makeFloatValue(spec.mRadius > 0.0f ? spec.mRadius : record.readF32(Aoe::kDefaultFollowUp));
    out.mIntParam1 = Kiv::Gameplay::makeIntValue(tenthsOf(spec.mSize));
    out.mIntParam2 = Kiv::Gameplay::makeIntValue(tenthsOf(lifetime));
    // The hash travels as a signed integer with the same 32 bits, so a value above 0x7fffffff
    // shows as negative. Readers must cast it back to unsigned before comparing.
    out.mIntParam3 = Kiv::Gameplay::makeIntValue(static_cast<int32_t>(aoeHash));
    // Without a buff name the variable is marked as having no value, which keeps it distinct from
    // a buff whose hash is 0.
    if (isEmpty(buffName))
        out.mIntParam4.setKind(Kiv::Gameplay::kValueNone);
    else
        out.mIntParam4 = Kiv::Gameplay::makeIntValue(static_cast<int32_t>(hashFnv1a(buffName)));
    return true;
}

// This and the following overloads ignore their context and differ only in signature, since each
// host calls back with its own context type. They share drawJitter, so a change to the range
// belongs there.
Kiv::Gameplay::ValueWord jitterScale(Kiv::Gameplay::TimelineContext&)
{
    return Kiv::Gameplay::ValueWord::ofFloat(drawJitter());
}
Kiv::Gameplay::ValueWord jitterScale(Kiv::Gameplay::EvalContext&)
{
    return Kiv::Gameplay::ValueWord::ofFloat(drawJitter());
}
Kiv::Gameplay::ValueWord jitterScale(Kiv::Gameplay::ShotContext&)
{
    return Kiv::Gameplay::ValueWord::ofFloat(drawJitter());
}
Kiv::Gameplay::ValueWord jitterScale(Kiv::Gameplay::LevelLogicRunContext*, Kiv::Gameplay::LevelLogicRunContext*)
{
    return Kiv::Gameplay::ValueWord::ofFloat(drawJitter());
}

Kiv::Math::Vector3 bearerPosition(Kiv::Gameplay::EvalContext& context)
{
    // A context without a bearer yields the zero vector, so the callback always has a position to
    // return.
    const Kiv::Gameplay::CActor* bearer = context.getBearer();
    return bearer ? bearer->getPosition() : Kiv::Math::Vector3::kZero;
}

Kiv::Math::Vector3 bearerFacing(Kiv::Gameplay::EvalContext& context) { return Kiv::Gameplay::ownerFacing(context); }

Kiv::Gameplay::TimelineElementList spawnPreSpawn(AreaEffectSpec* spec)
{
    Kiv::Gameplay::TimelineElementList list;
    ApplyBuffParams apply;
    if (!spec || !fillAreaBuff(*spec, DamageTest::kAboveZero, apply))
        return list;
    // The pre-spawn form replaces only buff, duration and scale. The variables stay as filled, so
    // the pre-spawn buff still carries the area's record hash, buff hash and numbers. With a delay
    // of 0.8 it lasts 0.8 s whatever mbJitter says.
    if (spec->mPreSpawnDelay > 0.0f) {
        apply.mBuff.setConstant(hashFnv1a("Buff_AreaEffect_PreSpawn"));
        apply.mDuration = Kiv::Gameplay::makeFloatValue(spec->mPreSpawnDelay);
        // Clears the EvalContext callback that fillAreaBuff may have set; this form has a fixed
        // length.
        apply.mDurationScale = Kiv::Gameplay::makeFloatValue(1.0f);
    } else if (spec->mbJitter) {
        apply.mDurationScale.setCallback(
            static_cast<Kiv::Gameplay::ValueWord (*)(Kiv::Gameplay::TimelineContext&)>(&jitterScale));
    }
    list.append(Kiv::Gameplay::createTimelineElement(hashFnv1a("AB_ApplyBuff"), &apply));
    return list;
}

// The additions are written to the caller's record before the lookup. They therefore remain when
// the result is empty, and a second call on the same record adds them again.
Kiv::Gameplay::TimelineElementList lobIntoArea(uint32_t shot, uint32_t shotTemplate, AreaEffectSpec* spec,
                                               float activeJitter, float leadJitter, float leadAdd,
                                               float preSpawnAdd, float sizeAdd)
{
    Kiv::Gameplay::TimelineElementList list;
    if (!spec)
        return list;
    // Two draws of the gameplay generator, lead first; single precision as
    // the record holds it.
    const float r1 = static_cast<float>(Kiv::Base::drawRandom()) / 2147483648.0f;
    // With a lead of 1.0, leadAdd 0.5, leadJitter 0.4 and r1 = 0.5, the new lead is 1.0 + 0.5 +
    // 0.2 = 1.7. The draws stay in separate statements because their order decides which value
    // each field receives.
    spec->mLeadTime += leadAdd + leadJitter * r1;
    const float r2 = static_cast<float>(Kiv::Base::drawRandom()) / 2147483648.0f;
    spec->mActiveTime += activeJitter * r2;
    spec->mSize += sizeAdd;
    // A negative delay counts as 0 before the addition: -1 with an addition of 0.3 becomes 0.3.
    // Without a positive addition the field is left as it was.
    if (preSpawnAdd > 0.0f)
        spec->mPreSpawnDelay = (spec->mPreSpawnDelay > 0.0f ? spec->mPreSpawnDelay : 0.0f) + preSpawnAdd;

    // Building the area raises a short active time in place; the copy keeps that from the caller's
    // record, which here receives only the additions.
    AreaEffectSpec copy = *spec;
    Kiv::Gameplay::TimelineElementList area = spawnPreSpawn(&copy);
    if (area.mCount == 0)
        return list;
    // The template travels in the record's second hash, the launch slot;
    // radius and height carry the area's size and the time until it is
    // active to the shot.
    Kiv::Gameplay::ShootProjectileParams lob(shot, shotTemplate);
    lob.aimAtSelectedPositions();
    lob.setRadius(spec->mSize);
    lob.setHeight(spec->mPreSpawnDelay + spec->mLeadTime);
    list.append(Kiv::Gameplay::createTimelineElement(hashFnv1a("AB_BehaviorList"), &area));
    list.append(Kiv::Gameplay::createTimelineElement(hashFnv1a("AB_ShootProjectile"), &lob));
    // The clear must stay last: both the area's buff and the shot take their targets from the
    // selection.
    list.append(Kiv::Gameplay::createTimelineElement(hashFnv1a("AB_ClearSelection"), nullptr));
    return list;
}

Kiv::Math::Vector3 shotDirection(Kiv::Gameplay::ShotContext& context)
{
    const Kiv::Math::Vector3 fallback = Kiv::Math::Vector3::kUnitX;
    if (!context.mpShot)
        return fallback;
    const Kiv::Math::Vector3 d = context.mpShot->getDirection();
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    const float length = std::sqrt(squared);
    // The first test rejects lengths below 0.01: (0.003, 0, 0.004) squares to 0.000025 and yields
    // the X axis, while (3, 0, 4) becomes (0.6, 0, 0.8). Testing before the division also keeps a
    // zero vector from dividing by zero.
    if (squared < 1e-4f || length < 1.1920929e-7f)
        return fallback;
    return {d.x / length, d.y / length, d.z / length};
}

void appendRepeatingSpawn(Kiv::Gameplay::CBuff* buff, AreaEffectSpec* spec, float firstDelay, float period,
                          bool fireAtDelay)
{
    ApplyBuffParams apply;
    Kiv::Gameplay::BuffScript* operation = prepare(buff, spec, DamageTest::kAboveZero, apply);
    if (!operation)
        return;
    // With firstDelay 2 and period 5 the spawns come at 2, 7 and 12 s; without the start flag the
    // first comes at 7 s. The trigger takes the period before the delay, the reverse of this
    // method's own parameter order.
    operation->addTrigger(Kiv::Gameplay::DelayedRepeatingTrigger(fireAtDelay ? Kiv::Gameplay::kTimerFireAtStart : 0,
                                                                 period, firstDelay));
    BuffSpawnActorParams spawn = effectActor();
    teamFromFlags(*spec, spawn);
    spawn.randomOnNavMesh(spec->mPlacementRadius);
    spawn.abortWhenNavFails();
    appendBlocks(operation, spawn, apply);
}

void appendSpawnOnTimeOut(Kiv::Gameplay::CBuff* buff, AreaEffectSpec* spec)
{
    ApplyBuffParams apply;
    Kiv::Gameplay::BuffScript* operation = prepare(buff, spec, DamageTest::kAboveZero, apply);
    if (!operation)
        return;
    operation->addTrigger(Kiv::Gameplay::OnTimeOutTrigger());
    BuffSpawnActorParams spawn = effectActor();
    teamFromFlags(*spec, spawn);
    // Both offsets are 0, so the area belongs at the bearer itself and not ahead of it.
    spawn.placeAlongBearerFacing(0.0f, 0.0f);
    appendBlocks(operation, spawn, apply);
}

void appendSpawnOnCustomEvent(Kiv::Gameplay::CBuff* buff, AreaEffectSpec* spec, const char* eventName)
{
    ApplyBuffParams apply;
    Kiv::Gameplay::BuffScript* operation = prepare(buff, spec, DamageTest::kAboveZero, apply);
    if (!operation)
        return;
    // Apart from this trigger the operation matches appendSpawnOnTimeOut, so a change to placement
    // or team there usually belongs here too.
    operation->addTrigger(Kiv::Gameplay::CustomEventTrigger(eventName));
    BuffSpawnActorParams spawn = effectActor();
    teamFromFlags(*spec, spawn);
    spawn.placeAlongBearerFacing(0.0f, 0.0f);
    appendBlocks(operation, spawn, apply);
}

void appendDelayedSpawnAtBearer(Kiv::Gameplay::CBuff* buff, AreaEffectSpec* spec, float delay)
{
    ApplyBuffParams apply;
    // Damage 0 is an override here, unlike in the other buff forms: a zeroed record gives an area
    // with damage 0 and not the record's default.
    Kiv::Gameplay::BuffScript* operation = prepare(buff, spec, DamageTest::kAtLeastZero, apply);
    if (!operation)
        return;
    BehaviorList::appendHeapParam(operation,
                                  Kiv::Gameplay::RepeatingTimerTrigger(Kiv::Gameplay::makeFloatValue(delay), 0));
    BuffSpawnActorParams spawn = effectActor();
    // A negative team means the bearer's, and 0 is a team of its own. mbTeamFromBearer is not read
    // in this form.
    if (spec->mTeam < 0)
        spawn.inheritTeam();
    else
        spawn.setTeam(Kiv::Gameplay::makeIntValue(spec->mTeam));
    Kiv::Gameplay::TypedVec3 position;
    // A callback is used because the bearer may move between building the buff and the spawn; a
    // constant would fix the position too early.
    position.setCallback(static_cast<Kiv::Math::Vector3 (*)(Kiv::Gameplay::EvalContext&)>(&bearerPosition));
    spawn.setPosition(position);
    Kiv::Gameplay::TypedVec3 facing;
    facing.setCallback(static_cast<Kiv::Math::Vector3 (*)(Kiv::Gameplay::EvalContext&)>(&bearerFacing));
    spawn.setFacing(facing);
    spawn.requireNavMesh();
    // The projection distance grows with the area: a size of 5 allows 2 units.
    spawn.projectOnNavMesh(0.4f * spec->mSize);
    appendBlocks(operation, spawn, apply);
}

const char* spawnBeneathBuffName(const AreaEffectSpec& spec, bool friendly, bool jitterSpawn)
{
    // The order of the tests is the precedence: an explicit name beats everything, and a pre-spawn
    // delay beats jitterSpawn. The result may be the record's own pointer, so it is valid only as
    // long as that string.
    if (!isEmpty(spec.mpBuffName))
        return spec.mpBuffName;
    if (spec.mPreSpawnDelay > 0.0f)
        return friendly ? "Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnTimeout"
                        : "Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnTimeout";
    if (jitterSpawn)
        return friendly ? "Buff_AreaEffect_SpawnBeneathBearer_Friendly_Jitter"
                        : "Buff_AreaEffect_SpawnBeneathBearer_Neutral_Jitter";
    return friendly ? "Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnApply"
                    : "Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnApply";
}

Kiv::Gameplay::LevelLogicBlock* appendSpawnBeneathTracked(Kiv::Gameplay::CLevelLogic* levelLogic,
                                                         AreaEffectSpec* spec, const char* trackedName,
                                                         bool friendly, bool jitterSpawn)
{
    ApplyBuffParams apply;
    if (!levelLogic || !spec || !fillAreaBuff(*spec, DamageTest::kAboveZero, apply))
        return nullptr;
    // Replaces the area buff with the spawn-beneath buff. The area buff's hash stays in integer
    // variable 4, and the area's lifetime in integer variable 2.
    apply.mBuff.setConstant(hashFnv1a(spawnBeneathBuffName(*spec, friendly, jitterSpawn)));
    apply.mTarget = Kiv::Gameplay::kLevelTargetSelection;
    apply.mDuration = Kiv::Gameplay::makeFloatValue(spec->mPreSpawnDelay > 0.0f ? spec->mPreSpawnDelay : 2.0f);
    // Replaces the EvalContext callback with the level-logic one. Unlike in spawnPreSpawn, jitter
    // also stretches the pre-spawn time here: a factor of 1.1 turns 2 s into 2.2 s.
    if (spec->mbJitter)
        Kiv::Gameplay::setLevelLogicCallback(apply.mDurationScale, Kiv::Gameplay::kValueCallbackContext,
                                             Kiv::Gameplay::LevelLogicValueFn<Kiv::Gameplay::ValueWord>(&jitterScale));

    auto* node = Kiv::Gameplay::createCallback<Kiv::Gameplay::LevelLogicCallback_Custom>(levelLogic,
                                                                                      kSpawnBeneathEvent);
    if (!node)
        return nullptr;
    const Kiv::Gameplay::ActorNameFilter tracked(trackedName, 0);
    // The selection must be appended before the apply, which targets what it selected.
    node->mBlocks.append(Kiv::Gameplay::LevelLogicBlockRegistry::create(hashFnv1a("LB_SelectTrackedActors"),
                                                                        "LB_SelectTrackedActors", &tracked));
    Kiv::Gameplay::LevelLogicBlock* applyBlock =
        Kiv::Gameplay::LevelLogicBlockRegistry::create(hashFnv1a("LB_ApplyBuff"), "LB_ApplyBuff", &apply);
    node->mBlocks.append(applyBlock);
    // Handing back the apply block lets a caller keep working with it after it has joined the
    // node.
    return applyBlock;
}

Kiv::Gameplay::LevelLogicBlock* scheduleSpawnBeneathTracked(Kiv::Gameplay::CLevelLogic* levelLogic,
                                                           AreaEffectSpec* spec, const char* trackedName,
                                                           bool friendly, bool jitterSpawn, float delay)
{
    if (!levelLogic || !spec)
        return nullptr;
    // The copy keeps the raised active time out of the caller's record.
    AreaEffectSpec copy = *spec;
    appendSpawnBeneathTracked(levelLogic, &copy, trackedName, friendly, jitterSpawn);
    auto* timer = Kiv::Gameplay::createCallback<Kiv::Gameplay::LevelLogicCallback_Timer>(
        levelLogic, Kiv::Gameplay::makeFloatValue(delay), 0u, 0u, false);
    if (!timer)
        return nullptr;
    Kiv::Gameplay::CustomLevelEventParams raise;
    // The timer and the node share nothing but this event id, so both must use the same constant.
    raise.mEvent = Kiv::Gameplay::makeIntValue(static_cast<int32_t>(kSpawnBeneathEvent));
    Kiv::Gameplay::LevelLogicBlock* event = Kiv::Gameplay::LevelLogicBlockRegistry::create(
        hashFnv1a("LB_TriggerCustomEvent"), "LB_TriggerCustomEvent", &raise);
    timer->mBlocks.append(event);
    return event;
}

} // namespace AreaEffects

} // namespace Kiv::Solvane
