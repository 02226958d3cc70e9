// Zorva's state buffs: the persistent buff (standing boss buffs, head and
// sword effects, the gauge, the enrage latch and the hard-mode window),
// the eye trails, the blade's hide and show, the hard-mode modifiers, the
// gauntlet start and the shown gauge; and the gauge's block callbacks.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Behaviors/MonsterBehaviors/BossBuffs.h"
#include "Common/Blocks/BlockParams.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstring>

namespace Kiv::Solvane::Zorva {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Builds Zorva's state buffs by attaching lists of blocks to triggers; nothing runs until a
// trigger fires. The persistent buff keeps the gauge as variables in its own table: a value, the
// time it was set, a hold time and an enrage latch. Events, damage and a repeating step change
// them on the server, and a pass every frame turns them into the shown attribute and the bar's
// variables. The callbacks read the gauge afresh on each call, so the order in which variables are
// written matters.
constexpr uint8_t kHealth = 0;
constexpr uint8_t kHealthMax = 1;
constexpr uint8_t kSecondaryResource = 3;
constexpr uint8_t kSecondaryResourceMax = 4;
// An amount far above the health to be restored, so the refill need not know the maximum; it
// relies on the resource being capped there.
constexpr float kFill = 9999999.0f;
constexpr float kEnrageQueueRadius = 20.0f;
constexpr const char* kAngryEyes =
    "build://Effects/Characters/Enemies/Zorva/Zorva_Persistent_OnHead_AngryEyes/Zorva_Persistent_OnHead_AngryEyes.pfx";
constexpr const char* kSword =
    "build://Effects/Characters/Enemies/Zorva/Zorva_Persistent_OnSword/Zorva_Persistent_OnSword.pfx";
constexpr const char* kSmokeBombSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_SmokeBomb";
constexpr const char* kSmokeBombPfx = "build://Effects/Common/Ninja/Impact_AOE_Explosion/Ninja_AOE_Explosion.pfx";
constexpr float kSpawnHideDelay = 0.2f;
// Equal to the duration given to the smoke effect, so the buff does not end before the smoke does.
// Change both together.
constexpr float kSpawnEffectSeconds = 4.0f;
constexpr const char* kEyeTrailsPfx =
    "build://Effects/Characters/Enemies/Zorva/Zorva_Persistent_EyeTrails/Zorva_Persistent_EyeTrails.pfx";

using ValueFn = G::ValueWord (*)(G::EvalContext&);
using TestFn = bool (*)(G::EvalContext&);

G::ValueWord asFloat(float value) { return G::ValueWord::ofFloat(value); }

void addAll(G::BuffScript* operation, G::BuildingBlockList& list)
{
    // A null operation drops the blocks silently. Otherwise the list is moved from, so callers
    // must have finished filling it and must not use it again.
    if (operation)
        operation->addBlocks(std::move(list));
}

G::BlockCondition* test(TestFn fn) { return FunctionCondition::create(fn); }

void ifThen(G::BuildingBlockList& list, G::BlockCondition* condition, G::BuildingBlockList& then,
            G::BuildingBlockList& otherwise)
{
    Steps::ifBlock(list, condition, then, otherwise);
}

void ifThen(G::BuildingBlockList& list, G::BlockCondition* condition, G::BuildingBlockList& then)
{
    // An empty else branch: when the condition fails, nothing happens.
    G::BuildingBlockList nothing;
    Steps::ifBlock(list, condition, then, nothing);
}

// "BB_ModifyFloat" / "BB_ModifyInt" setting a variable of the buff's own
// table (or the bearer's) to a constant or a callback's value.
void setFloat(G::BuildingBlockList& list, uint32_t key, float value, bool onBearer = false)
{
    G::BuffModifyVariableParams modify(key);
    if (onBearer)
        modify.targetBearer();
    modify.set(G::makeFloatValue(value));
    Steps::block(list, G::BB_ModifyFloat::kHash, &modify);
}

// Here the value is worked out each time the block runs, while the overload above stores a
// constant. Write constants as 0.0f: a bare 0 converts equally well to float and to a null
// callback, so the call would be ambiguous and not compile.
void setFloat(G::BuildingBlockList& list, uint32_t key, ValueFn value, bool onBearer = false)
{
    G::BuffModifyVariableParams modify(key);
    if (onBearer)
        modify.targetBearer();
    G::TypedValue32 word;
    word.setCallback(value);
    modify.set(word);
    Steps::block(list, G::BB_ModifyFloat::kHash, &modify);
}

void setInt(G::BuildingBlockList& list, uint32_t key, int32_t value, bool onBearer = false)
{
    G::BuffModifyVariableParams modify(key);
    if (onBearer)
        modify.targetBearer();
    modify.set(G::makeIntValue(value));
    Steps::block(list, G::BB_ModifyInt::kHash, &modify);
}

void setInt(G::BuildingBlockList& list, uint32_t key, ValueFn value, bool onBearer)
{
    G::BuffModifyVariableParams modify(key);
    if (onBearer)
        modify.targetBearer();
    G::TypedValue32 word;
    word.setCallback(value);
    modify.set(word);
    Steps::block(list, G::BB_ModifyInt::kHash, &modify);
}

// R from the callback, and T the world time.
void setResource(G::BuildingBlockList& list, ValueFn value)
{
    // The value must be written before the time. Its callback reads the gauge as it stands, and a
    // time already moved to now would hide how long the old value had been standing.
    setFloat(list, kResource, value);
    setFloat(list, kResourceTime, &Callbacks::worldTime);
}

void applyToBearer(G::BuildingBlockList& list, const char* buff)
{
    const G::ApplyBuffParams apply = Steps::bearerApply(hashFnv1a(buff));
    Steps::block(list, G::BB_ApplyBuff::kHash, &apply);
}

void buffEventToBearer(G::BuildingBlockList& list, uint32_t event)
{
    // Reaches the bearer's buffs from another buff; this is how the blade buff speaks to the
    // persistent one, whose variables it cannot set with setFloat.
    G::CustomBuffEventParams params;
    params.mEvent = event;
    params.mTarget = G::kTargetsOwner;
    Steps::block(list, hashFnv1a("BB_CustomBuffEvent"), &params);
}

// The enrage of the flavour, on the bearer at the nearest enemy within 20
// (ahead of it when none), unless it is queued or running already.
void queueEnrage(G::BuildingBlockList& list, const char* ability)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(ability);
    queue.mFlags[0] = 1; // skip while queued or running
    queue.mFlags[3] = 1; // the query's option
    queue.mFlags[4] = 1; // the target picked by the query
    queue.mFallback = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    queue.mRange = G::makeFloatValue(kEnrageQueueRadius);
    Steps::block(list, G::BB_QueueAbility::kHash, &queue);
}

// A body effect kept on the joint while the buff lasts, updated in place
// every frame: its alpha from the value, "Enraged" from the buff.
G::PfxParams bodyEffect(const char* path, const char* joint, ValueFn alpha)
{
    G::PfxParams effect;
    effect.setPath(path).setJoint(joint);
    effect.setFollow(true).setKillAtEnd(true);
    G::TypedValue32 word;
    word.setCallback(alpha);
    effect.setAlpha(word);
    // Reads the enraged value from the buff that owns the effect, so each buff using bodyEffect
    // has to keep kEnragedValue in its own table.
    effect.mpParameterCallback = &enragedEffectParameter;
    effect.setExtraFlag();
    return effect;
}

void maximumHealthLayer(G::CBuff* buff, float amount)
{
    // Attached to the while-active trigger, so the change belongs to the time the buff is on. Both
    // callers write slot 1, with 1.0 for the modifiers and 1.5 for the gauntlet.
    G::ModifyAttributeParams record;
    record.mTargets = G::kTargetsOwner;
    record.mMode = G::ModifyAttributeParams::kModeSlot;
    record.mAttributeIndex = kHealthMax;
    record.mSlot = 1;
    record.mValue = G::makeFloatValue(amount);
    Steps::block(Steps::operation(buff, G::WhileActiveTrigger()), G::BB_ModifyAttribute::kHash, &record);
}

void refill(G::BuildingBlockList& list)
{
    G::BuffModifyResourceParams health;
    health.mTargets = G::kTargetsOwner;
    health.mAttributeIndex = kHealth;
    health.mAmount = G::makeFloatValue(kFill);
    Steps::block(list, G::BB_ModifyResource::kHash, &health);
}

G::CustomEventTrigger heard(uint32_t event) { return G::CustomEventTrigger::fromHash(event); }

// The same kStepPeriod is passed to resourceTickValue, so each firing advances the gauge by the
// time between two firings. A different period here would change the speed of the gauge.
G::RepeatingTimerTrigger everyStep() { return G::RepeatingTimerTrigger(G::makeFloatValue(kStepPeriod), 0); }

} // namespace

// ---- the gauge's callbacks ------------------------------------------------------------

namespace Callbacks {

// Each wrapper reads the gauge and hands it to the function of the same name outside Callbacks.
// The Zorva:: qualifier is needed, because the plain name would find the wrapper itself.
G::ValueWord resourceTickValue(G::EvalContext& c) { return asFloat(Zorva::resourceTickValue(readGauge(c), kStepPeriod)); }
G::ValueWord resourceDisplayDelta(G::EvalContext& c) { return asFloat(Zorva::resourceDisplayDelta(readGauge(c))); }
G::ValueWord resourceAfterAttackHit(G::EvalContext& c) { return asFloat(Zorva::resourceAfterAttackHit(readGauge(c))); }
G::ValueWord resourceAfterAbilityHit(G::EvalContext& c) { return asFloat(Zorva::resourceAfterAbilityHit(readGauge(c))); }

G::ValueWord resourceAfterAttackHitEnraged(G::EvalContext& c)
{
    return asFloat(Zorva::resourceAfterAttackHitEnraged(readGauge(c)));
}

G::ValueWord resourceAfterAbilityHitEnraged(G::EvalContext& c)
{
    return asFloat(Zorva::resourceAfterAbilityHitEnraged(readGauge(c)));
}

G::ValueWord resourceAfterDamageTaken(G::EvalContext& c)
{
    const auto* damage = static_cast<const G::DamageRecord*>(c.mpDamageRecord);
    // Without a damage record the hit counts as 0 damage, so the callback still gives a valid
    // gauge value.
    return asFloat(Zorva::resourceAfterDamageTaken(readGauge(c), damage ? damage->amount() : 0.0f));
}

G::ValueWord hardModeWindowEnd(G::EvalContext& c) { return asFloat(Zorva::hardModeWindowEnd(readGauge(c))); }
G::ValueWord hardModeWindowProgress(G::EvalContext& c) { return asFloat(Zorva::hardModeWindowProgress(readGauge(c))); }
// Returned as an integer because it is stored through setInt; the other values go through setFloat
// and are floats.
G::ValueWord hardModeWindowShown(G::EvalContext& c) { return G::ValueWord::ofInt(Zorva::hardModeWindowShown(readGauge(c))); }
G::ValueWord worldTime(G::EvalContext&) { return asFloat(G::getWorldTime()); }

bool enrageShouldStart(G::EvalContext& c) { return Zorva::enrageShouldStart(readGauge(c)); }
bool enrageShouldEnd(G::EvalContext& c) { return Zorva::enrageShouldEnd(readGauge(c)); }
bool narrativeThresholdReached(G::EvalContext& c) { return Zorva::narrativeThresholdReached(readGauge(c)); }
bool hardModeShouldStart(G::EvalContext& c) { return Zorva::hardModeShouldStart(readGauge(c)); }
// Fits the server check to the form of a block condition, so that it is asked in play.
// buildPersistent asks the same question once, while building.
bool isServerNow(G::EvalContext&) { return G::isServer(); }

} // namespace Callbacks

void enragedEffectParameter(void* context, const char** name, uint32_t* count, const float** values)
{
    // The caller receives a pointer to this variable, so it must outlive the call. It is one per
    // thread and is overwritten by the next call on that thread, so the value has to be used
    // before then.
    thread_local float enraged = 0.0f;
    // Reset on each call: with no context, no owner buff or no stored variable, the effect gets 0
    // and not the value of the previous buff.
    enraged = 0.0f;
    const auto* eval = static_cast<G::EvalContext*>(context);
    const G::CBuff* buff = eval ? eval->getOwnerBuff() : nullptr;
    if (const void* stored = buff ? buff->mVariables.find(kEnragedValue, false) : nullptr)
        std::memcpy(&enraged, stored, sizeof enraged);
    *name = "Enraged";
    *count = 1;
    *values = &enraged;
}

// ---- the persistent buff ----------------------------------------------------------------

namespace {

void appendStandingBuffs(G::CBuff* buff)
{
    G::ApplyBuffParams applies[6] = {
        Steps::bearerApply(hashFnv1a("Buff_ActorScaling_HealthCalculator")),
        Steps::bearerApply(hashFnv1a("Buff_Standard_HitReaction")),
        Steps::bearerApply(hashFnv1a("Buff_Boss")),
        Steps::bearerApply(hashFnv1a("Buff_Boss_HitReaction_Zorva")),
        Steps::bearerApply(hashFnv1a("Buff_Currency_GrantOnDeath")),
        Steps::bearerApply(hashFnv1a("Buff_EnemyActor")),
    };
    // Index 0 is the health calculator in the list above. Putting another buff first would send
    // these two parameters to the wrong one.
    applies[0].mIntParam1 = G::makeIntValue(1);
    applies[0].mIntParam2 = G::makeIntValue(0);
    Tazlo::appendPersistentBlocks(Steps::operation(buff, G::WhileActiveTrigger()), applies);
}

void appendBodyEffects(G::CBuff* buff)
{
    G::BuildingBlockList effects;
    Steps::pfx(effects, bodyEffect(kAngryEyes, "head_jnt", &effectValueOne));
    // The sword's alpha comes from a callback, so the hide and show events need only change a
    // variable; the effect itself is never removed and started again for them.
    Steps::pfx(effects, bodyEffect(kSword, "weapon_r_jnt", &bladeVisibleValue));
    Steps::perFrame(buff, effects);
}

// A fresh gauge: empty, changed and held at the world time, unlatched, no
// window, the blade shown, not enraged; the bar's two variables cleared.
void appendFreshGauge(G::CBuff* buff)
{
    G::BuildingBlockList start;
    // -1 marks a window that was never requested; a refused request writes 0 instead.
    setFloat(start, kWindowEnd, -1.0f);
    setFloat(start, kResource, 0.0f);
    setFloat(start, kResourceTime, &Callbacks::worldTime);
    setFloat(start, kHoldUntil, &Callbacks::worldTime);
    setInt(start, kIsEnraged, 0);
    // The trailing true puts these two in the bearer's table, where the bar reads them. The others
    // stay in the buff's own table.
    setFloat(start, kWindowProgressVariable, 0.0f, true);
    setInt(start, kWindowShownVariable, 0, true);
    setFloat(start, kBladeVisible, 1.0f);
    setFloat(start, kEnragedValue, 0.0f);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);
}

// Every frame: the shown attribute follows the projection, the bar reads
// the window, the narrative fires once, and a full gauge inside an open
// window (with the requirement) switches hard mode on.
void appendProjection(G::CBuff* buff)
{
    G::BuildingBlockList update;
    G::BuffModifyResourceParams shown;
    shown.mTargets = G::kTargetsOwner;
    shown.mAttributeIndex = kSecondaryResource;
    // The block adds to the attribute, so it is given the difference from what is shown, not the
    // gauge value itself. Once the two agree, nothing more is added.
    shown.mAmount.setCallback(&Callbacks::resourceDisplayDelta);
    Steps::block(update, G::BB_ModifyResource::kHash, &shown);
    setFloat(update, kWindowProgressVariable, &Callbacks::hardModeWindowProgress, true);
    setInt(update, kWindowShownVariable, &Callbacks::hardModeWindowShown, true);

    G::BuildingBlockList fire;
    // Set in the same list that raises the event, so the next frame finds the flag and takes the
    // empty branch. Without it the event would be raised on every frame above the threshold.
    setInt(fire, kNarrativeFlag, 1);
    G::CustomLevelEventParams raised;
    raised.mEvent = G::makeIntValue(static_cast<int32_t>(kNarrativeLevelEvent));
    raised.mActorAKind = 1;
    Steps::block(fire, hashFnv1a("BB_TriggerCustomLevelEvent"), &raised);
    G::BuildingBlockList notYet;
    ifThen(notYet, test(&Callbacks::narrativeThresholdReached), fire);
    G::BuildingBlockList fired;
    ifThen(update, test(&narrativeFired), fired, notYet);

    G::BuildingBlockList hard;
    applyToBearer(hard, kHardModeMarker);
    G::BuildingBlockList allowed;
    ifThen(allowed, test(&bearerHasHardModeRequirements), hard);
    // Two tests are nested here: the gauge and window first, then the bearer's requirements. Both
    // must pass before the marker is applied.
    ifThen(update, test(&Callbacks::hardModeShouldStart), allowed);
    addAll(Steps::operation(buff, G::EveryFrameTrigger()), update);
}

// Every step, on the server: the latch follows the enraged marker (held
// full 1 s as it latches, held 3 s as it lets go), then the gauge steps.
void appendStep(G::CBuff* buff)
{
    G::BuildingBlockList latch;
    setInt(latch, kIsEnraged, 1);
    setFloat(latch, kHoldUntil, &nowPlusOne);
    G::BuildingBlockList latched;
    G::BuildingBlockList whileEnraged;
    // The empty branch for a latch already set is essential: without it the hold would be pushed
    // to now plus 1 s on every step and would never run out while the marker lasts.
    ifThen(whileEnraged, test(&isEnragedLatched), latched, latch);

    G::BuildingBlockList release;
    setInt(release, kIsEnraged, 0);
    setFloat(release, kHoldUntil, &nowPlusThree);
    setFloat(release, kEnragedValue, 0.0f);
    G::BuildingBlockList afterEnrage;
    // Likewise runs once, on the first step that finds the marker gone while the latch is still
    // set. After that the hold of 3 s is left to expire.
    ifThen(afterEnrage, test(&isEnragedLatched), release);

    G::BuildingBlockList server;
    // Comes before the tick, so a step that latches or releases already works with the new latch
    // and hold time.
    ifThen(server, BuffStackCondition::create(hashFnv1a(kEnragedMarker), 0, 0), whileEnraged, afterEnrage);
    G::BuildingBlockList tick;
    setResource(tick, &Callbacks::resourceTickValue);
    ifThen(server, test(&Callbacks::isServerNow), tick);

    G::BuildingBlockList step;
    ifThen(step, test(&Callbacks::isServerNow), server);
    addAll(Steps::operation(buff, everyStep()), step);
}

void appendWindowRequest(G::CBuff* buff)
{
    G::BuildingBlockList open;
    // The end is worked out when the request arrives and then stored; progress and visibility are
    // derived from it every frame.
    setFloat(open, kWindowEnd, &Callbacks::hardModeWindowEnd);
    G::BuildingBlockList refused;
    setFloat(refused, kWindowEnd, 0.0f);
    G::BuildingBlockList request;
    ifThen(request, test(&bearerHasHardModeRequirements), open, refused);
    addAll(Steps::operation(buff, heard(kHardModeChallengeEvent)), request);
}

// The authority's own handlers: the enrage queued and ended, its start
// latching a full gauge, and the strikes, casts and damage moving R.
void appendServerHandlers(G::CBuff* buff)
{
    G::BuildingBlockList hard;
    queueEnrage(hard, "Zorva_Enrage_HardMode");
    G::BuildingBlockList flame;
    queueEnrage(flame, "Zorva_Enrage");
    G::BuildingBlockList kunai;
    queueEnrage(kunai, "Zorva_Enrage_Kunai");
    G::BuildingBlockList notHard;
    // The flavours are tested in order: hard mode first, then the flame variant, and kunai when
    // neither holds. A hard-mode bearer that is also the flame variant gets the hard-mode enrage.
    ifThen(notHard, test(&bearerIsFlameVariant), flame, kunai);
    G::BuildingBlockList start;
    ifThen(start, test(&bearerIsHardMode), hard, notHard);
    G::BuildingBlockList step;
    ifThen(step, test(&Callbacks::enrageShouldStart), start);
    G::BuildingBlockList end;
    // Only the marker is cancelled. The latch, the hold and the enraged value are put right by
    // appendStep, on a step that finds the marker gone.
    Steps::cancelBlock(end, hashFnv1a(kEnragedMarker), 2);
    ifThen(step, test(&Callbacks::enrageShouldEnd), end);
    addAll(Steps::operation(buff, everyStep()), step);

    G::BuildingBlockList enrageStart;
    setInt(enrageStart, kIsEnraged, 1);
    // 1 is the full gauge, the same figure buildShowResource sets as the maximum. The time is
    // stamped with it, so the gauge counts from this moment.
    setFloat(enrageStart, kResource, 1.0f);
    setFloat(enrageStart, kResourceTime, &Callbacks::worldTime);
    addAll(Steps::operation(buff, heard(kEnrageStartEvent)), enrageStart);

    // In each pair of callbacks the first is for the enraged state and the second for the normal
    // one. The loop relies on that order.
    const std::pair<uint32_t, std::pair<ValueFn, ValueFn>> hits[] = {
        {kStrikeEvent, {&Callbacks::resourceAfterAttackHitEnraged, &Callbacks::resourceAfterAttackHit}},
        {kCastEvent, {&Callbacks::resourceAfterAbilityHitEnraged, &Callbacks::resourceAfterAbilityHit}},
    };
    for (const auto& [event, results] : hits) {
        G::BuildingBlockList enraged;
        setFloat(enraged, kResource, results.first);
        G::BuildingBlockList plain;
        setFloat(plain, kResource, results.second);
        G::BuildingBlockList hit;
        ifThen(hit, test(&isEnragedLatched), enraged, plain);
        // Placed after the branch, so it serves both outcomes and the callbacks still see the old
        // time.
        setFloat(hit, kResourceTime, &Callbacks::worldTime);
        addAll(Steps::operation(buff, heard(event)), hit);
    }

    G::PostDamageTrigger taken;
    // Limits the trigger to damage taken by Zorva; without it, damage she deals could move the
    // gauge too.
    taken.mFilter.mbVictimIsBearer = 1;
    G::BuildingBlockList damage;
    setResource(damage, &Callbacks::resourceAfterDamageTaken);
    addAll(Steps::operation(buff, taken), damage);
}

void appendBladeAndEnrageEvents(G::CBuff* buff)
{
    // Each event writes one fixed value into this buff's table. The enraged value is only raised
    // here; appendStep lowers it again when the latch is released.
    const std::pair<uint32_t, std::pair<uint32_t, float>> events[] = {
        {kHideBladeEvent, {kBladeVisible, 0.0f}},
        {kShowBladeEvent, {kBladeVisible, 1.0f}},
        {kEnrageEvent, {kEnragedValue, 1.0f}},
    };
    for (const auto& [event, change] : events) {
        G::BuildingBlockList list;
        setFloat(list, change.first, change.second);
        addAll(Steps::operation(buff, heard(event)), list);
    }
}

} // namespace

void buildPersistent(G::CBuff* buff)
{
    if (!buff)
        return;
    // These calls only register blocks. The step and the window request are attached on every
    // machine, and the step asks at run time whether it is on the server.
    appendStandingBuffs(buff);
    appendBodyEffects(buff);
    appendFreshGauge(buff);
    appendProjection(buff);
    appendStep(buff);
    appendWindowRequest(buff);
    // The gauge's own handlers live only in the authority's instance; a
    // peer projects the replicated gauge (above) and nothing more.
    if (G::isServer())
        appendServerHandlers(buff);
    appendBladeAndEnrageEvents(buff);
}

void buildEyeTrails(G::CBuff* buff)
{
    if (!buff)
        return;
    // The trails are a separate buff with a table of its own, so it has to hear the enrage event
    // itself; the value kept by the persistent buff is not visible to its effect.
    G::BuildingBlockList enraged;
    setFloat(enraged, kEnragedValue, 1.0f);
    addAll(Steps::operation(buff, heard(kEnrageEvent)), enraged);
    G::BuildingBlockList effect;
    Steps::pfx(effect, bodyEffect(kEyeTrailsPfx, "head_jnt", &effectValueOne));
    Steps::perFrame(buff, effect);
}

// The blade hides while the buff lasts: hidden on apply, shown at the end.
void buildHideBladeEffects(G::CBuff* buff)
{
    if (!buff)
        return;
    // The two events are handled by the persistent buff, which sets the blade's alpha to 0 or 1.
    // That value is a plain switch, not a count of the buffs that hide the blade.
    G::BuildingBlockList hide;
    buffEventToBearer(hide, kHideBladeEvent);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), hide);
    G::BuildingBlockList show;
    buffEventToBearer(show, kShowBladeEvent);
    addAll(Steps::operation(buff, G::OnEndTrigger()), show);
}

void buildHardModeModifiers(G::CBuff* buff)
{
    if (!buff)
        return;
    // The higher maximum is attached before the refill, so the refill is meant to reach the new
    // maximum and not the old one.
    maximumHealthLayer(buff, 1.0f);
    BossBuffs::appendRefill(buff);
    BossBuffs::appendDamageShare(buff, 0.4f);
}

void buildHardModeGauntlet(G::CBuff* buff)
{
    if (!buff)
        return;
    maximumHealthLayer(buff, 1.5f);
    G::BuildingBlockList start;
    // Health is filled first, then the markers are applied directly. The fight therefore starts in
    // hard mode without a window being opened or the gauge being filled.
    refill(start);
    for (const char* name : {kRequirementsMet, kHardModeMarker, kHardModeEnrageMarker, kModifiers, kEnragedMarker,
                             "Buff_Zorva_Variant_Shadow"})
        applyToBearer(start, name);
    // The enraged marker is among the buffs applied here, so the next server step of the
    // persistent buff finds it and sets the latch.
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);
    BossBuffs::appendDamageShare(buff, 0.4f);
}

void buildShowResource(G::CBuff* buff)
{
    // Overrides the maximum with 1 while the buff is active, so the shown attribute runs from 0 to
    // 1 like the gauge it follows.
    G::ModifyAttributeParams maximum;
    maximum.mTargets = G::kTargetsOwner;
    maximum.mMode = G::ModifyAttributeParams::kModeOverride;
    maximum.mAttributeIndex = kSecondaryResourceMax;
    maximum.mValue = G::makeFloatValue(1.0f);
    Steps::block(Steps::operation(buff, G::WhileActiveTrigger()), G::BB_ModifyAttribute::kHash, &maximum);
}

// Shown in a smoke burst, hidden 0.2 s later, ended at 4 s.
void buildSpawnEffect(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuildingBlockList burst;
    // The record is left as init makes it, which shows the mesh; the later one sets mFirst to hide
    // it.
    G::HideMeshParams shown;
    shown.init();
    Steps::block(burst, PresentationKind::kBuffHideMesh, &shown);
    G::SoundParams sound;
    sound.setFMODEventPath(kSmokeBombSound);
    Steps::block(burst, PresentationKind::kBuffSound3D, &sound);
    G::PfxParams smoke;
    smoke.setPath(kSmokeBombPfx).setJoint("Chest");
    // Neither following nor parented, so the smoke stays where it burst even if the actor moves
    // on.
    smoke.setFollow(false).setParentToActor(false);
    smoke.setAlpha(1.0f);
    smoke.setDuration(4.0f);
    Steps::pfx(burst, smoke);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), burst);

    G::BuildingBlockList hide;
    G::HideMeshParams hidden;
    hidden.init();
    hidden.mFirst = 1;
    Steps::block(hide, PresentationKind::kBuffHideMesh, &hidden);
    // Both delays count from the start of the buff, not from each other: the mesh is hidden at 0.2
    // s and the buff ends at 4 s, which leaves the smoke 3.8 s to clear.
    addAll(Steps::operation(buff, G::DelayedFireTrigger(kSpawnHideDelay)), hide);

    G::BuildingBlockList end;
    // The buff ends itself, so whoever applies it need not remove it.
    Steps::block(end, hashFnv1a("BB_CancelThisBuff"), nullptr);
    addAll(Steps::operation(buff, G::DelayedFireTrigger(kSpawnEffectSeconds)), end);
}

} // namespace Kiv::Solvane::Zorva
