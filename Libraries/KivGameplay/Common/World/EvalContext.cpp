/*
 * Answers what a scope or target-set number means for a running ability or script, and whether
 * this process may change the world for it. Both contexts start from one component, the ability or
 * the script's owner, and walk from there to actors, teams and memory. Call init first: it sets
 * that component and decides the simulates flag, which is stored and not worked out again at each
 * question. The free functions at the end go from a buff to the actor that applied it and from an
 * actor to its abilities.
 */
#include "KivGameplay/Common/World/EvalContext.h"

#include "KivBase/Components/GameplayWorld.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

namespace {

// The actor of the first entry of the selection, or null (an empty
// selection or a dead actor).
CActor* firstSelected(const ActorSelection& selection)
{
    // The count is checked first so that index 0 exists. Only that entry is tried: when its actor
    // is gone the answer is null, even if a second selected actor is alive.
    if (selection.count() == 0)
        return nullptr;
    WeakHandle handle = selection.handleIndex(0);
    return componentAs<CActor>(handle.resolve());
}

// Skips null, so callers can pass the result of a look-up straight in.
void addActor(ActorSelection& selection, CActor* actor)
{
    if (actor)
        selection.add(actor);
}

bool mayChangeWorldWith(uint8_t simulates) { return !isNetworkedNonHost() || simulates != 0; }

} // namespace

void TimelineContext::init(CAbility* ability, float delta)
{
    mpAbility = ability;
    mDelta = delta;
    // Decided once for the ability's present source actor; if that actor changes, the flag stays
    // as it was until init runs again. Without an ability it is 0.
    mbSimulates = ability && shouldSimulateActor(ability->getSourceActorGuid()) ? 1 : 0;
}

CActor* TimelineContext::getOwnerActor() const { return mpAbility ? findActor(mpAbility) : nullptr; }

uint8_t TimelineContext::getOwnerTeam() const
{
    const CActor* owner = getOwnerActor();
    return owner ? owner->mTeam : CActor::kNoTeam;
}

uint32_t TimelineContext::getSelectedCount() const { return mpAbility ? mpAbility->getSelectedActorCount() : 0; }

CActor* TimelineContext::getSelectedActor(uint32_t index) const
{
    return mpAbility ? mpAbility->getSelectedActor(index) : nullptr;
}

uint64_t TimelineContext::getAuthorityActorId() const { return mpAbility ? mpAbility->getSourceActorGuid() : 0; }

bool TimelineContext::mayChangeWorld() const { return mayChangeWorldWith(mbSimulates); }

// A scope number that belongs only to script contexts, such as 10, falls to the default and gives
// null. The level's memory is the one scope that needs no ability.
BehaviorMemory* TimelineContext::resolveVariables(uint8_t scope) const
{
    switch (scope) {
    case kScopeAbility:
        return mpAbility ? mpAbility->peekScriptMemory() : nullptr;
    case kScopeLevel:
        return CLevel::findLiveMemory();
    case kScopeOwnerActor:
        return findScriptMemory(getOwnerActor());
    case kScopeTargetActor:
        return mpAbility ? findScriptMemory(mpAbility->getTargetActor()) : nullptr;
    default:
        return nullptr;
    }
}

ActorSelection& TimelineContext::collectTargets(uint8_t set, ActorSelection& out) const
{
    // Cleared before the ability is checked, so that a reused selection never hands back actors
    // from an earlier call.
    out.clear();
    if (!mpAbility)
        return out;
    switch (set) {
    case kTargetsSelection: {
        const uint32_t count = mpAbility->getSelectedActorCount();
        for (uint32_t i = 0; i < count; ++i)
            addActor(out, mpAbility->getSelectedActor(i));
        break;
    }
    case kTargetsOwner:
        addActor(out, getOwnerActor());
        break;
    case kTargetsSource:
        addActor(out, mpAbility->getTargetActor());
        break;
    default:
        break;
    }
    return out;
}

void EvalContext::init(Component* owner)
{
    // Field by field: the selection only clears the entries it used, where
    // a fresh context copied over this one would write all of them twice.
    mpOwner = owner;
    mpEventArgument = nullptr;
    mpFirstActor = nullptr;
    mpSecondActor = nullptr;
    mEventWord = 0;
    mpDamageRecord = nullptr;
    mSelection.clear();
    mEventInteger = 0;
    mEventFloat = 0.0f;
    // Goes through the setter so that the id and the simulates flag are set as a pair.
    setAuthorityActor(getWorldId(owner));
}

// Change the id here and not through the field, or mayChangeWorld goes on answering for the
// previous actor.
void EvalContext::setAuthorityActor(uint64_t id)
{
    mAuthorityActorId = id;
    mbSimulates = shouldSimulateActor(id) ? 1 : 0;
}

bool EvalContext::mayChangeWorld() const { return mayChangeWorldWith(mbSimulates); }

CBuff* EvalContext::getOwnerBuff() const { return componentAs<CBuff>(mpOwner); }

CActor* EvalContext::getBearer() const
{
    // For a buff its own answer is final: a null bearer is returned as it is, without trying
    // findActor.
    if (CBuff* buff = getOwnerBuff())
        return buff->getBearer();
    return findActor(mpOwner);
}

BehaviorMemory* EvalContext::resolveVariables(uint8_t scope)
{
    switch (scope) {
    case kScopeOwnerVariables:
        // The owner's kind decides: a buff holds its variables inside itself, so that pointer is
        // good only while the buff lives; an ability answers with its script memory, null or not;
        // any other owner is searched for a memory component.
        if (CBuff* buff = getOwnerBuff())
            return &buff->mVariables;
        if (CAbility* ability = componentAs<CAbility>(mpOwner))
            return ability->peekScriptMemory();
        return findScriptMemory(mpOwner);
    case kScopeLevel:
        return CLevel::findLiveMemory();
    case kScopeSelectedTeam: {
        const CActor* actor = firstSelected(mSelection);
        // An actor without a team stops here, so kNoTeam is never looked up as if it were a team.
        if (!actor || actor->mTeam == CActor::kNoTeam)
            return nullptr;
        return findScriptMemory(CTeam::findByTeam(actor->mTeam));
    }
    case kScopeSelectedActor:
        return findScriptMemory(firstSelected(mSelection));
    default:
        return nullptr;
    }
}

// Use the returned pointer and not `out`: for the selection set `out` is left untouched, and
// changing the result changes the context itself. An unknown set also leaves `out` as it was.
ActorSelection* EvalContext::collectTargets(uint8_t set, ActorSelection& out)
{
    switch (set) {
    case kTargetsNone:
        out.clear();
        return &out;
    case kTargetsSelection:
        return &mSelection;
    case kTargetsOwner:
        out.clear();
        addActor(out, getBearer());
        return &out;
    case kTargetsSource:
        out.clear();
        // An owner that is not a buff gives an empty selection here, not null.
        addActor(out, findBuffSourceActor(getOwnerBuff()));
        return &out;
    default:
        return nullptr;
    }
}

CActor* findBuffSourceActor(CBuff* buff)
{
    if (!buff)
        return nullptr;
    // Both ids are compared under the mask, so bits outside it never make two ids differ, and an
    // id with no bits inside it counts as no source.
    const uint64_t source = buff->getInstigatorId() & kWorldIdMask;
    if (source == 0)
        return nullptr;
    CActor* bearer = buff->getBearer();
    // A buff that its bearer applied to itself is settled here, without a search by world id.
    if (bearer && (getWorldId(bearer) & kWorldIdMask) == source)
        return bearer;
    return findByWorldId<CActor>(source);
}

// The result is signed so that -1 stays apart from every team byte, 0 to 255.
int32_t getBuffSourceTeam(const EvalContext& context)
{
    const CActor* source = findBuffSourceActor(context.getOwnerBuff());
    return source ? source->getTeam() : -1;
}

CAbility* findAbilityOfActor(uint32_t abilityId, CActor* actor)
{
    CAbilitySet* set = actor ? findChild<CAbilitySet>(actor) : nullptr;
    return set ? set->findAbility(abilityId) : nullptr;
}

// Null can mean that the actor lacks the ability or that the ability has no definition.
const void* findAbilityDefinitionOfActor(uint32_t abilityId, CActor* actor)
{
    const CAbility* ability = findAbilityOfActor(abilityId, actor);
    return ability ? ability->mpDefinition : nullptr;
}

uint32_t findAbilitySlotOfActor(uint32_t abilityId, CActor* actor)
{
    CAbilitySet* set = actor ? findChild<CAbilitySet>(actor) : nullptr;
    return set ? set->getKeyOfAbility(abilityId) : 0;
}

} // namespace Kiv::Gameplay
