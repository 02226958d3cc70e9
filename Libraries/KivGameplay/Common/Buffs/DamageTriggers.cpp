#include "KivGameplay/Common/Buffs/DamageTriggers.h"

#include "KivBase/Components/GameplayWorld.h"
#include "KivGameplay/Common/Blocks/KeptRunContext.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>

namespace Kiv::Gameplay {

namespace {

// World flag bits the filters and the post-damage trigger read.
constexpr uint64_t kFlag0 = uint64_t(1) << 0;
constexpr uint64_t kFlag18 = uint64_t(1) << 18;
constexpr uint64_t kNoPostDamageFlags = (uint64_t(1) << 13) | (uint64_t(1) << 14);
// How far back an assist may have damaged the victim.
constexpr float kAssistSeconds = 5.0f;

CActor* resolveActor(const WeakHandle& handle)
{
    WeakHandle copy = handle;
    return componentAs<CActor>(copy.resolve());
}

bool flagsPass(uint64_t flags, uint64_t required, uint64_t any, uint64_t excluded)
{
    return (flags & required) == required && (any == 0 || (flags & any) != 0) && (flags & excluded) == 0;
}

bool isSource(const CActor* party, uint64_t sourceId)
{
    return party && sourceId != 0 && getWorldId(party) == sourceId;
}

// The slot key under which the attacker holds the damage's source ability.
bool slotPasses(uint32_t slot, const DamageRecord& damage, CActor* attacker)
{
    return slot == 0 || (attacker && findAbilitySlotOfActor(damage.mSourceAbilityId, attacker) == slot);
}

bool hasWorldFlag(const CActor* party, uint64_t flag) { return party && (getWorldFlags(party) & flag) != 0; }

// The handler record's trigger and the event's record, read inline: the
// damage events run every trigger of a buff on every hit.
template <class Trigger>
Trigger* triggerIn(const LocalEventHandler* handler)
{
    void* target;
    std::memcpy(&target, handler->mState, sizeof(target));
    return static_cast<Trigger*>(static_cast<ScriptTrigger*>(target));
}

const DamageRecord* damageIn(const void* argument)
{
    uint64_t word = 0;
    if (argument)
        std::memcpy(&word, argument, sizeof(word));
    return reinterpret_cast<const DamageRecord*>(static_cast<uintptr_t>(word));
}

} // namespace

// ------------------------------------------------------------ filters

bool DamageFilter::passes(const DamageRecord& damage, CBuff* buff, CActor* bearer) const
{
    if (!flagsPass(damage.mFlags, mRequiredFlags, mAnyFlags, mExcludedFlags))
        return false;
    if (mpName && *mpName && (!damage.mpName || std::strcmp(mpName, damage.mpName) != 0))
        return false;
    if (mSourceAbilityId != 0 && mSourceAbilityId != damage.mSourceAbilityId)
        return false;
    CActor* attacker = resolveActor(damage.mSource);
    CActor* victim = resolveActor(damage.mTarget);
    if (mAbilitySlot != 0) {
        if (!slotPasses(mAbilitySlot, damage, attacker))
            return false;
    } else {
        const uint64_t sourceId = buff ? (buff->getInstigatorId() & kWorldIdMask) : 0;
        if (mbAttackerIsBearer && (!attacker || attacker != bearer))
            return false;
        if (mbVictimIsBearer && (!victim || victim != bearer))
            return false;
        if (mbAttackerIsSource && !isSource(attacker, sourceId))
            return false;
        if (mbVictimIsSource && !isSource(victim, sourceId))
            return false;
    }
    if (mbIgnoreTeam1Attackers && attacker && attacker->mTeam == 1)
        return false;
    if (mbIgnoreTeam1Victims && victim && victim->mTeam == 1)
        return false;
    return true;
}

bool DeathFilter::passes(const DeathRecord& death, CActor* bearer) const
{
    CActor* victim = death.mpVictim;
    CActor* killer = death.mpKiller;
    // The tests read nothing but the record and the actors, so the cheapest
    // go first: most buffs hear the deaths of actors other than their own.
    if (mbVictimIsBearer && (!victim || victim != bearer))
        return false;
    if (mbKillerIsBearer && (!killer || killer != bearer))
        return false;
    if (mVictimTag != 0 && (!victim || getSlotTag(victim) != mVictimTag))
        return false;
    if (mVictimBuff != 0) {
        const CBuffSet* buffs = findChild<CBuffSet>(victim);
        if (!buffs || !buffs->hasBuff(mVictimBuff))
            return false;
    }
    const bool needsCombat = mbAssist || mVictimCombatGroup != 0 || mKillerAbility != 0;
    const CCombatable* combat = needsCombat ? findChild<CCombatable>(victim) : nullptr;
    if (mbAssist) {
        if (!bearer || killer == bearer || !combat ||
            !combat->wasDamagedBy(getWorldId(bearer), 0, kAssistSeconds))
            return false;
    }
    if ((mbVictimFlag0 && !hasWorldFlag(victim, kFlag0)) || (mbVictimFlag18 && !hasWorldFlag(victim, kFlag18)) ||
        (mbKillerFlag0 && !hasWorldFlag(killer, kFlag0)) || (mbKillerFlag18 && !hasWorldFlag(killer, kFlag18)))
        return false;
    if (mVictimCombatGroup != 0 && (!combat || combat->getGroup() != mVictimCombatGroup))
        return false;
    if (mKillerAbility != 0) {
        const CAbility* ability = findAbilityOfActor(mKillerAbility, killer);
        if (!ability || !combat || getSlotTag(ability) != combat->getGroup())
            return false;
    }
    return true;
}

// ------------------------------------------------------------ damage

void PreDamageTrigger::bind(Component* owner) { subscribe(owner, BuffEvents::kOnPreCalculateDamage, &damageHandler); }

namespace {

// The context of a damage or death trigger's run, kept per thread and
// nesting depth: init resets only what the last run at its depth used.
using RunContext = KeptRunContext<EvalContext>;

// The actor that carries the owner, as EvalContext::getBearer answers it,
// without a context.
CActor* bearerOf(Component* owner)
{
    if (CBuff* buff = componentAs<CBuff>(owner))
        return buff->getBearer();
    return findActor(owner);
}

// The run of a damage trigger whose damage flags passed: the context, the
// rest of the filter, the script. Kept apart like fireDealDamage below.
[[gnu::noinline]] void fireDamage(PreDamageTrigger* trigger, Component* owner, const DamageRecord* damage)
{
    RunContext run;
    EvalContext& context = run.get();
    context.init(owner);
    CActor* bearer = context.getBearer();
    if (!trigger->mFilter.passes(*damage, context.getOwnerBuff(), bearer))
        return;
    context.mpDamageRecord = damage;
    CActor* attacker = resolveActor(damage->mSource);
    CActor* victim = resolveActor(damage->mTarget);
    if (attacker && attacker == bearer) {
        if (victim)
            context.mpFirstActor = victim;
    } else if (victim && victim == bearer) {
        if (attacker)
            context.mpFirstActor = attacker;
    }
    context.setAuthorityActor(damage->mSourceGuid);
    trigger->runFire(context);
}

} // namespace

void PreDamageTrigger::damageHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void* argument)
{
    auto* trigger = triggerIn<PreDamageTrigger>(handler);
    const DamageRecord* damage = damageIn(argument);
    if (!damage)
        return;
    // The filter's flag test first (it reads the record only): most handlers
    // stop there, before a context is built.
    const DamageFilter& filter = trigger->mFilter;
    if (!flagsPass(damage->mFlags, filter.mRequiredFlags, filter.mAnyFlags, filter.mExcludedFlags))
        return;
    fireDamage(trigger, owner, damage);
}

void PostDamageTrigger::bind(Component* owner) { subscribe(owner, BuffEvents::kOnPostCalculateDamage, &postHandler); }

void PostDamageTrigger::postHandler(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument)
{
    if (getWorldFlags(bearerOf(owner)) & kNoPostDamageFlags)
        return;
    damageHandler(handler, owner, eventHash, argument);
}

namespace {

// The run of a deal-damage trigger whose filter passed; kept apart so that
// the filter, which most hits stop at, needs no context on the stack.
[[gnu::noinline]] void fireDealDamage(DealDamageTrigger* trigger, Component* owner, const DamageRecord* damage)
{
    RunContext run;
    EvalContext& context = run.get();
    context.init(owner);
    context.mpDamageRecord = damage;
    if (CActor* victim = resolveActor(damage->mTarget))
        context.mpFirstActor = victim;
    context.setAuthorityActor(damage->mSourceGuid);
    trigger->runFire(context);
}

void dealDamageHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void* argument)
{
    auto* trigger = triggerIn<DealDamageTrigger>(handler);
    const DamageRecord* damage = damageIn(argument);
    if (!damage || !(damage->amount() > 0.0f))
        return;
    if (trigger->mSourceAbilityId != 0 && trigger->mSourceAbilityId != damage->mSourceAbilityId)
        return;
    // The flags first: most handlers stop there, before any actor lookup.
    if (!flagsPass(damage->mFlags, trigger->mRequiredFlags, trigger->mAnyFlags, trigger->mExcludedFlags))
        return;
    if (trigger->mAbilitySlot != 0 && !slotPasses(trigger->mAbilitySlot, *damage, resolveActor(damage->mSource)))
        return;
    fireDealDamage(trigger, owner, damage);
}

void deathHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void* argument)
{
    auto* trigger = static_cast<DeathTrigger*>(static_cast<ScriptTrigger*>(handler->target()));
    const auto* death = eventRecord<const DeathRecord>(argument);
    if (!death)
        return;
    // The filter first, with no context built: every death reaches every
    // death trigger, and most stop here.
    if (!trigger->mFilter.passes(*death, bearerOf(owner)))
        return;
    RunContext run;
    EvalContext& context = run.get();
    context.init(owner);
    context.mpFirstActor = death->mpVictim;
    context.mpSecondActor = death->mpKiller;
    context.mEventWord = death->mWord;
    trigger->runFire(context);
}

} // namespace

void DealDamageTrigger::bind(Component* owner) { subscribe(owner, BuffEvents::kOnDealDamage, &dealDamageHandler); }

void ReceiveDamageTrigger::bind(Component* owner) { subscribe(owner, BuffEvents::kOnReceiveDamage, &receiveHandler); }

void ReceiveDamageTrigger::receiveHandler(LocalEventHandler* handler, Component* owner, uint32_t*, void* argument)
{
    const auto* damage = eventRecord<const DamageRecord>(argument);
    if (!damage)
        return;
    EvalContext context;
    context.init(owner);
    context.mpDamageRecord = damage;
    if (CActor* attacker = resolveActor(damage->mSource))
        context.mpFirstActor = attacker;
    context.setAuthorityActor(damage->mSourceGuid);
    triggerOf(handler)->runFire(context);
}

void PostReceiveDamageTrigger::bind(Component* owner)
{
    subscribe(owner, BuffEvents::kOnPostReceiveDamage, &receiveHandler);
}

void DeathTrigger::bind(Component* owner) { subscribe(owner, BuffEvents::kOnActorDeath, &deathHandler); }

} // namespace Kiv::Gameplay
