/*
 * Turns component messages about an actor into concepts that its responder can answer. Each
 * message handler first writes event facts describing the moment, then calls fireConcept, which
 * attaches the world facts through a callback; facts written after the firing would come too late
 * for that response. Manager, responder and actor are looked up again on each use, so a missing
 * one ends the step or skips its facts. Ability hits and damage also need a responder with a
 * nonzero mWho. A file-wide sink, when installed, receives the event facts in place of the
 * manager's store.
 */
#include "Common/Components/CSolvaneResponderDelegate.h"

#include "Common/Components/ResponseWorldFacts.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Models/ActorDefinition.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"

#include <cstdarg>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CResponseManager;
using Kiv::Gameplay::DamageRecord;

uint32_t CSolvaneResponderDelegate::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

// Event facts of the moments.
constexpr uint32_t kFactCategory = 0x17549f04;
constexpr uint32_t kFactSlotValue = 0x903703c4;
constexpr uint32_t kFactValue = 0x92cea01c; // also the hit or damaged actor's definition
constexpr uint32_t kFactVictim = 0x1524d3b3;
constexpr uint32_t kFactAbility = 0xc2db26e6;
constexpr uint32_t kFactRank = 0xdef86a29;
constexpr uint32_t kFactKiller = 0x2162a122;
// A fraction of the killer's maximum health, not points: 45 of 180 is written as 0.25.
constexpr uint32_t kFactKillerHealth = 0xe6b9b2af;
// Written just when true; otherwise the fact is left unset.
constexpr uint32_t kFactVictimHurtKiller = 0xb6ace933;
constexpr uint32_t kFactSelf = 0x6cad9006; // also the damage source's definition
constexpr uint32_t kFactFlagBit8 = 0xe770f790;
// Health as a fraction of the maximum, for the actor that takes the damage.
constexpr uint32_t kFactHealth = 0xa0bec62d;
// The damage as a fraction of the maximum health of the actor that takes it: 30 against 120 gives
// 0.25.
constexpr uint32_t kFactAmount = 0x2b0ec747;
// In both moments that use it, this tells whether the actor dealing the damage was itself hurt by
// the one taking it within the recent-hit window.
constexpr uint32_t kFactRecentlyHurtBy = 0xc45bb7d6;
// Damage taken within the last 5 seconds, as a fraction of maximum health; it belongs to the actor
// being damaged.
constexpr uint32_t kFactRecentDamage = 0x16f68bf5;
// True for the damage that crosses the half-health line, not for later damage below it.
constexpr uint32_t kFactBelowHalf = 0x43bc7aec;

// Damage flag bits 20 to 26, each its own fact.
constexpr uint32_t kDamageFlagFacts[] = {0x63a0fda7, 0xa8bc4dcd, 0x4e93d9c8, 0x7073acf3,
                                         0xc8820958, 0x331e67ce, 0x3b5d3382};

// The ranks by the scaling buff the actor carries; the last match wins.
struct Rank {
    uint32_t buff;
    uint32_t rank;
};
constexpr Rank kRanks[] = {
    {Kiv::Base::hashFnv1a("Buff_ActorScaling_NonElite"), Kiv::Base::hashFnv1a("Common")},
    {Kiv::Base::hashFnv1a("Buff_ActorScaling_Elite1"), Kiv::Base::hashFnv1a("Veteran")},
    {Kiv::Base::hashFnv1a("Buff_ActorScaling_Elite2"), Kiv::Base::hashFnv1a("Champion")},
};

// Tag kinds 0 to 16 by name; other kinds have fact id 0.
constexpr const char* kTagNames[] = {"ALLY",   "DUVRIK",   "BOSS",   "CHAMPION", "ELITE",  "ENEMY",
                                     "THORNKEEP", "MELEE", "MUTANT", "NPC",      "PLAYER", "GRIMVELK",
                                     "RANGED", "RAT",      "VONNEL", "NIBBOT",   "DESTRUCTIBLE"};

constexpr float kRecentHitSeconds = 10.0f;
constexpr float kRecentDamageSeconds = 5.0f;

uint32_t tagFact(uint32_t kind)
{
    return kind < std::size(kTagNames) ? Kiv::Base::hashFnv1a(kTagNames[kind]) : 0;
}

Kiv::Gameplay::CAttributeSet* attributesOf(CActor* actor)
{
    return actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor) : nullptr;
}

// Health and maximum health read as whole numbers.
float wholeAttribute(CActor* actor, uint32_t index)
{
    Kiv::Gameplay::CAttributeSet* attributes = attributesOf(actor);
    // The cast drops the fraction, so 99.9 reads as 99. An actor without attributes reads as 0.
    return attributes ? float(int32_t(attributes->getValue(index))) : 0.0f;
}

float attribute(CActor* actor, uint32_t index)
{
    Kiv::Gameplay::CAttributeSet* attributes = attributesOf(actor);
    return attributes ? attributes->getValue(index) : 0.0f;
}

// A maximum of 0, which is also what a missing attribute set reads as, gives 0 instead of a
// division by zero.
float ratio(float value, float maximum) { return maximum != 0.0f ? value / maximum : 0.0f; }

Kiv::Gameplay::CCombatable* combatableOf(CActor* actor)
{
    return actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CCombatable>(actor) : nullptr;
}

// Whether `source` damaged `victim` within the recent-hit window.
bool recentlyDamaged(CActor* victim, CActor* source)
{
    // The record of past damage lives on the victim's combatable, so the argument order matters:
    // swapping the two asks the opposite question.
    Kiv::Gameplay::CCombatable* combatable = combatableOf(victim);
    return combatable && source &&
           combatable->wasDamagedBy(Kiv::Gameplay::getWorldId(source), 0, kRecentHitSeconds);
}

float recentDamage(CActor* actor)
{
    Kiv::Gameplay::CCombatable* combatable = combatableOf(actor);
    return combatable ? combatable->getRecentDamage(kRecentDamageSeconds) : 0.0f;
}

CResponseManager* managerOf(CSolvaneResponderDelegate& delegate)
{
    Kiv::Gameplay::CResponder* responder = delegate.responder();
    return responder ? responder->getManager() : nullptr;
}

// Shared by all delegates. While it is set, the event setters bypass the manager's store entirely;
// null, the initial state, selects the store.
WorldFacts::Sink* gEventSink = nullptr;

// Event facts go to the manager's event store (or to the installed sink).
void setEventNumber(CResponseManager* manager, uint32_t fact, float value)
{
    // With neither a sink nor a manager the fact is dropped, which lets message handlers call the
    // setters without checking the manager first.
    if (gEventSink)
        gEventSink->setNumber(fact, value);
    else if (manager)
        manager->setTransientFactFloat(fact, value);
}

// Integers as numbers, as the store keeps them.
void setEventInt(CResponseManager* manager, uint32_t fact, uint32_t value)
{
    // The signed conversion comes first, so 0xFFFFFFFF is written as -1 and not as a large
    // positive number.
    setEventNumber(manager, fact, static_cast<float>(static_cast<int32_t>(value)));
}

void setEventBool(CResponseManager* manager, uint32_t fact, bool value)
{
    setEventNumber(manager, fact, value ? 1.0f : 0.0f);
}

// Takes a name hash and passes it on as an integer; sending it through the float path could lose
// low bits of the hash.
void setEventSymbol(CResponseManager* manager, uint32_t fact, uint32_t value)
{
    if (gEventSink)
        gEventSink->setSymbol(fact, value);
    else if (manager)
        manager->setTransientFactString(fact, value);
}

// Adapts addWorldFacts to the callback shape of a response pre-query; the context pointer and the
// last argument are not needed.
void fillWorldFacts(void*, CResponseManager& manager, uint64_t) { Kiv::Solvane::ResponderDelegate::addWorldFacts(manager); }

// The handle's actor; resolving clears a stale handle.
CActor* liveActor(Kiv::Gameplay::WeakHandle& handle)
{
    return Kiv::Gameplay::componentAs<CActor>(handle.resolve());
}

} // namespace

void CSolvaneResponderDelegate::attachTo(Kiv::Gameplay::CResponder& responder) { responder.mpDelegate = this; }

CActor* CSolvaneResponderDelegate::actor() const
{
    // The cast is there because the lookup takes a non-const component, while this accessor is
    // const.
    return Kiv::Gameplay::findActor(const_cast<CSolvaneResponderDelegate*>(this));
}

Kiv::Gameplay::CResponder* CSolvaneResponderDelegate::responder() const
{
    CActor* own = actor();
    return own ? Kiv::Gameplay::findChild<Kiv::Gameplay::CResponder>(own) : nullptr;
}

// The responder passed in is ignored: the health fact comes from the delegate's own actor. No
// completion is used, and the result is 0.
uint64_t CSolvaneResponderDelegate::addCriteria(Kiv::Gameplay::CResponder&, Kiv::Gameplay::ResponseFactSet& criteria,
                                                const Kiv::Gameplay::ResponseCompletion&)
{
    Kiv::Solvane::ResponderDelegate::addFacts(*this, criteria);
    return 0;
}

void CSolvaneResponderDelegate::onBuffCategory(uint32_t category)
{
    mBuffCategory = category;
    mbHasBuffCategory = 1;
    // The fact is written before the concept fires, so that a response to the concept can test the
    // category that caused it.
    setEventInt(managerOf(*this), kFactCategory, category);
    Kiv::Solvane::ResponderDelegate::fireConcept(*this, Kiv::Solvane::ResponderDelegate::kConceptBuffCategory);
}

void CSolvaneResponderDelegate::onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...)
{
    if (!component)
        return;
    auto& self = *static_cast<CSolvaneResponderDelegate*>(component);
    va_list args;
    va_start(args, hash);
    // The hash alone tells which arguments follow, so each case must read the same types in the
    // same order as the sender passes them. Cases leave by break, not return, so that va_end is
    // always reached.
    switch (hash) {
    case kMsgBuffCategory:
        self.onBuffCategory(va_arg(args, uint32_t));
        break;
    case kMsgValueA: {
        auto* other = va_arg(args, Kiv::Gameplay::Component*);
        // A null component is written as slot value 0, and the concept still fires.
        setEventInt(managerOf(self), kFactSlotValue, other ? Kiv::Gameplay::getSlotTag(other) : 0);
        Kiv::Solvane::ResponderDelegate::fireConcept(self, Kiv::Solvane::ResponderDelegate::kConceptValueA);
        break;
    }
    case kMsgHealed:
        Kiv::Solvane::ResponderDelegate::fireConcept(self, Kiv::Solvane::ResponderDelegate::kConceptHealed);
        break;
    case kMsgValueB:
        setEventInt(managerOf(self), kFactValue, va_arg(args, uint32_t));
        Kiv::Solvane::ResponderDelegate::fireConcept(self, Kiv::Solvane::ResponderDelegate::kConceptValueB);
        break;
    case kMsgDied: {
        // The arguments are read into locals one by one. Written directly inside the call, the two
        // va_arg reads could run in either order, and the killer and ability could be mixed up.
        auto* killer = va_arg(args, CActor*);
        const uint32_t ability = va_arg(args, uint32_t);
        Kiv::Solvane::ResponderDelegate::onDied(self, killer, ability);
        break;
    }
    case kMsgHitDealt:
        // A null record ends the message here: no facts are written and no concept fires.
        if (auto* record = va_arg(args, DamageRecord*))
            Kiv::Solvane::ResponderDelegate::onAbilityHit(self, *record);
        break;
    case kMsgDamaged:
        if (auto* record = va_arg(args, DamageRecord*))
            Kiv::Solvane::ResponderDelegate::onDamaged(self, *record);
        break;
    default:
        break;
    }
    va_end(args);
}

void registerResponderDelegate(Kiv::Gameplay::ComponentRegistry& registry)
{
    // This list and the switch in onMessage must stay in step, since a case there receives just
    // the messages registered here.
    for (uint32_t message :
         {kMsgBuffCategory, CSolvaneResponderDelegate::kMsgValueA, CSolvaneResponderDelegate::kMsgDied,
          CSolvaneResponderDelegate::kMsgHitDealt, CSolvaneResponderDelegate::kMsgDamaged,
          CSolvaneResponderDelegate::kMsgHealed, CSolvaneResponderDelegate::kMsgValueB})
        registry.addMessageHandler(message, &CSolvaneResponderDelegate::onMessage);
}

namespace ResponderDelegate {

// Stores the pointer as given, so the sink must outlive its installation. Passing null returns
// event facts to the manager's store.
void setEventFactSink(WorldFacts::Sink* sink) { gEventSink = sink; }

void addFacts(CSolvaneResponderDelegate& delegate, Kiv::Gameplay::ResponseFactSet& criteria)
{
    // Health goes in as whole points, unlike the health event facts, which are fractions of the
    // maximum.
    criteria.setNumber(CSolvaneResponderDelegate::kHealthFact, false, wholeAttribute(delegate.actor(), 0));
}

void addTagFacts(CResponseManager& manager, CActor* actor)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!actor || !pools)
        return;
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools->find(0, actor->mDefinitionId, &type);
    const ActorDefinition definition = ActorDefinition::fromPool(data, type);
    const DesignRecord& record = definition.record();
    const uint32_t count = record.listCount(ActorLayout::kTags);
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord entry(record.listAt(ActorLayout::kTags, i), sizeof(uint32_t));
        // Tags the actor has are written as true; the ones it lacks are not written as false. The
        // facts do not say whose tags they are: that depends on the moment, victim or target for
        // deaths and hits, source for damage taken.
        setEventBool(&manager, tagFact(entry.readU32(0)), true);
    }
}

bool fireConcept(CSolvaneResponderDelegate& delegate, uint32_t conceptId)
{
    Kiv::Gameplay::CResponder* responder = delegate.responder();
    if (!responder)
        return false;
    // World facts are not written here; the callback supplies them to the manager it is given when
    // the responder runs the query.
    Kiv::Gameplay::ResponsePreQuery facts;
    facts.mpfn = &fillWorldFacts;
    return responder->fireResponse(conceptId, facts, Kiv::Gameplay::ResponseCompletion{});
}

void onDied(CSolvaneResponderDelegate& delegate, CActor* killer, uint32_t abilityId)
{
    CActor* victim = delegate.actor();
    CResponseManager* manager = managerOf(delegate);
    // Missing victim or manager skips the facts but not the firing below, which makes its own
    // check for a responder.
    if (victim && manager) {
        setEventInt(manager, kFactVictim, victim->mDefinitionId);
        addTagFacts(*manager, victim);
        // An ability id of 0 leaves the fact unset instead of writing 0.
        if (abilityId != 0)
            setEventInt(manager, kFactAbility, abilityId);
        // The loop runs to the end on purpose of the table order: an actor with both the Elite1
        // and Elite2 buffs gets Veteran first and then Champion over it. With none of the buffs,
        // no rank is written.
        for (const Rank& rank : kRanks) {
            if (Kiv::Gameplay::hasBuffStacks(victim, rank.buff, 1))
                setEventSymbol(manager, kFactRank, rank.rank);
        }
        if (killer) {
            setEventInt(manager, kFactKiller, killer->mDefinitionId);
            setEventNumber(manager, kFactKillerHealth, ratio(wholeAttribute(killer, 0), wholeAttribute(killer, 1)));
            // Asks whether the victim had hurt its killer, so the killer takes the victim's place
            // in the call.
            if (recentlyDamaged(killer, victim))
                setEventBool(manager, kFactVictimHurtKiller, true);
        }
    }
    fireConcept(delegate, kConceptDied);
}

void onAbilityHit(CSolvaneResponderDelegate& delegate, DamageRecord& hit)
{
    CActor* target = liveActor(hit.mTarget);
    Kiv::Gameplay::CResponder* responder = delegate.responder();
    // A target without a combatable, such as one that cannot track damage, produces neither facts
    // nor a concept.
    if (!target || !combatableOf(target) || !responder || responder->mWho == 0)
        return;
    CResponseManager* manager = responder->getManager();
    CActor* self = delegate.actor();
    if (manager) {
        // This moment reads the attributes with their fractions, while onDied and onDamaged use
        // whole numbers, so the same actor can give slightly different ratios.
        const float maximum = attribute(target, 1);
        setEventInt(manager, kFactSelf, self ? self->mDefinitionId : 0);
        // Flags of 0x100 give true and 0x200 give false; the fact is written either way.
        setEventBool(manager, kFactFlagBit8, (hit.mFlags >> 8) & 1);
        if (hit.mSourceAbilityId != 0)
            setEventInt(manager, kFactAbility, hit.mSourceAbilityId);
        setEventInt(manager, kFactValue, target->mDefinitionId);
        addTagFacts(*manager, target);
        setEventNumber(manager, kFactHealth, ratio(attribute(target, 0), maximum));
        setEventNumber(manager, kFactAmount, ratio(hit.amount(), maximum));
        setEventBool(manager, kFactRecentlyHurtBy, recentlyDamaged(self, target));
        setEventNumber(manager, kFactRecentDamage, ratio(recentDamage(target), maximum));
    }
    fireConcept(delegate, kConceptHitDealt);
}

// The record is not const because resolving its source handle may change it.
void onDamaged(CSolvaneResponderDelegate& delegate, DamageRecord& damage)
{
    Kiv::Gameplay::CResponder* responder = delegate.responder();
    if (!responder || responder->mWho == 0)
        return;
    CResponseManager* manager = responder->getManager();
    CActor* self = delegate.actor();
    if (manager && self) {
        const float health = wholeAttribute(self, 0);
        const float maximum = wholeAttribute(self, 1);
        const float amount = damage.amount();
        setEventInt(manager, kFactValue, self->mDefinitionId);
        // Entry 0 tests flag bit 20 and entry 6 tests bit 26. Clear bits are written as false, so
        // the table order must follow the bit order.
        for (uint32_t bit = 0; bit < std::size(kDamageFlagFacts); ++bit)
            setEventBool(manager, kDamageFlagFacts[bit], (damage.mFlags >> (20 + bit)) & 1);
        if (damage.mSourceAbilityId != 0)
            setEventInt(manager, kFactAbility, damage.mSourceAbilityId);
        setEventNumber(manager, kFactHealth, ratio(health, maximum));
        // The health read here is treated as the value before the damage. With a maximum of 100,
        // 60 health and 15 damage go from 0.60 to 0.45 and give true; starting at 45 gives false,
        // as the line was already crossed. A maximum of 0 also gives false.
        setEventBool(manager, kFactBelowHalf,
                     ratio(health, maximum) >= 0.5f && !(ratio(health - amount, maximum) >= 0.5f));
        setEventNumber(manager, kFactAmount, ratio(amount, maximum));
        setEventNumber(manager, kFactRecentDamage, ratio(recentDamage(self), maximum));
        // Damage whose source is gone still fires the concept, just without the source's
        // definition, tags and hurt-by fact.
        if (CActor* source = liveActor(damage.mSource)) {
            setEventInt(manager, kFactSelf, source->mDefinitionId);
            addTagFacts(*manager, source);
            // The check separates unset from false: a source with no combatable leaves the fact
            // unwritten, though recentlyDamaged would have answered false.
            if (combatableOf(source))
                setEventBool(manager, kFactRecentlyHurtBy, recentlyDamaged(source, self));
        }
    }
    fireConcept(delegate, kConceptDamaged);
}

void addWorldFacts(CResponseManager& manager) { WorldFacts::write(manager); }

} // namespace ResponderDelegate

namespace ResponseFacts {

// Offers the same world facts under a name visible outside this file, in the same callback shape
// as fillWorldFacts.
void collect(void*, CResponseManager& manager, uint64_t) { ResponderDelegate::addWorldFacts(manager); }

} // namespace ResponseFacts

} // namespace Kiv::Solvane
