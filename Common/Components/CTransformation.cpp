/*
 * Switches an actor between its normal and its transformed form by swapping two ability sets. The
 * actor's world flags tell which form is on, and toggle flips them while mActiveSet and
 * mInactiveSet trade places. The update handler runs revertCheck, which on the server plays the
 * revert ability once attribute 0 drops below kRevertHealth. onMessage passes ability changes on
 * to the set that is inactive at that moment, so that the form out of use receives them before it
 * is swapped in.
 */
#include "Common/Components/CTransformation.h"

#include "Common/Components/GameComponentHooks.h"
#include "Common/Helpers/ComponentFlags.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdarg>
#include <cstring>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t CTransformation::sTypeIndex = kNoTypeIndex;

namespace {

// The set and its direct children, each when its type handles the message.
template <class... Args>
void relay(CAbilitySet* set, uint32_t hash, Args... args)
{
    if (!set)
        return;
    sendMessage(set, hash, args...);
    for (Component* child = set->firstChild(); child;) {
        // Read before the message goes out, because a handler may take the child out of the list.
        Component* next = child->nextSibling();
        sendMessage(child, hash, args...);
        child = next;
    }
}

} // namespace

CTransformation::CTransformation()
{
    Kiv::Base::highResTicks(mTickStampA);
    mTickStampB = mTickStampA;
}

CAbilitySet* CTransformation::activeSet()
{
    return componentAs<CAbilitySet>(mActiveSet.resolve());
}

CAbilitySet* CTransformation::inactiveSet()
{
    return componentAs<CAbilitySet>(mInactiveSet.resolve());
}

// Reads the flag on the actor, the same one toggle flips, so there is no second copy of the state
// to keep in step. Without an actor the answer is false.
bool CTransformation::isTransformed()
{
    CActor* actor = findActor(this);
    return actor && (getWorldFlags(actor) & kFlagTransformed) != 0;
}

// Listeners can see the order of the steps. kFlagTransformed changes first, then the sets swap,
// then the definition id is written and the messages and the event go out; kFlagTransformedForm
// changes last. During the messages the first flag therefore tells the new form while the second
// has not been updated yet.
void CTransformation::toggle()
{
    CActor* actor = findActor(this);
    if (!actor)
        return;
    const bool wasTransformed = (getWorldFlags(actor) & kFlagTransformed) != 0;
    const bool nowTransformed = !wasTransformed;
    setComponentFlags(actor, kFlagTransformed, nowTransformed);
    sendToChildren(actor, kMsgCancelAim);
    if (mpBuffSet)
        mpBuffSet->raiseOnAll(wasTransformed ? kBuffLeaveForm : kBuffEnterForm, 0);

    // Runs before the handles are swapped below, so mActiveSet is still the outgoing set and
    // mInactiveSet the incoming one.
    if (auto* own = findChild<CAbilitySet>(actor)) {
        own->removeLinkedSet(mActiveSet);
        own->addLinkedSet(mInactiveSet);
    }
    const WeakHandle previous = mActiveSet;
    mActiveSet = mInactiveSet;
    mInactiveSet = previous;

    if (wasTransformed) {
        // After the swap this is the set being returned to, so the revert ability is looked up
        // there and not in the form just left.
        CAbilitySet* active = activeSet();
        if (CAbility* revert = active ? active->findAbility(kRevertAbility) : nullptr)
            revert->modifyCharges(true, false, 0.0f);
    }

    // Only the server changes the form buff. The choice goes by whether the buff is present, not
    // by the direction of the switch: present, it is cancelled by its id; absent, it is applied.
    if (isServer() && mFormBuff != 0 && mpBuffSet) {
        const ActorReference self = ActorReference::fromGuid(getWorldId(actor));
        uint64_t buffId = 0;
        if (mpBuffSet->hasBuff(mFormBuff, &buffId))
            ActionCancelBuff(self, buffId).execute(false);
        else
            ActionApplyBuff(self, self, mFormBuff, 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0).execute(false);
        for (Component* child = actor->firstChild(); child; child = child->nextSibling())
            if (isOfType(child, CQueuedAbility::sTypeIndex) && !child->isPendingDestroy())
                child->destroy(0);
    }

    // Going back, or entering a form without a definition, uses mNormalValue; otherwise the id is
    // the first four bytes of the form's definition. The same value goes to the actor, the
    // kMsgFormChanged message and the event.
    uint32_t value = mNormalValue;
    if (!wasTransformed && mpFormDef)
        std::memcpy(&value, mpFormDef, sizeof(value));
    actor->mDefinitionId = value;

    sendToChildren(actor, kMsgFormChanging, int32_t(nowTransformed ? 1 : 0));
    sendToChildren(actor, kMsgFormChanged, value, int32_t(nowTransformed ? 1 : 0));
    Kiv::Base::gGameEventBus.publish(kOnTransformation, value, actor, uint8_t(nowTransformed ? 1 : 0));

    if (wasTransformed) {
        setComponentFlags(actor, kFlagTransformedForm, false);
        if (mpBuffSet)
            mpBuffSet->raiseOnAll(kBuffLeftForm, 0);
    } else {
        setComponentFlags(actor, kFlagTransformedForm, true);
        if (mpBuffSet)
            mpBuffSet->raiseOnAll(kBuffEnteredForm, 0);
        // Stamped only on entering the form; leaving it keeps the old stamps.
        Kiv::Base::highResTicks(mTickStampA);
        mTickStampB = mTickStampA;
    }
}

// Leaves early unless every condition holds: armed, on the server, transformed, revert ability
// present and not already running, health low enough, and activation allowed. It plays the ability
// and does not call toggle itself.
void CTransformation::revertCheck()
{
    if (!mpRevertArmed || !isServer())
        return;
    CActor* actor = findActor(this);
    if (!actor || !(getWorldFlags(actor) & kFlagTransformed))
        return;
    auto* set = findChild<CAbilitySet>(actor);
    CAbility* revert = set ? set->findAbility(kRevertAbility) : nullptr;
    if (!revert || revert->getStateId() == CAbility::kStateRunning)
        return;
    auto* attributes = findChild<CAttributeSet>(actor);
    // The comparison is strict, so a value equal to kRevertHealth does not revert. Negating the
    // less-than also makes a NaN stop here.
    if (!attributes || !(attributes->getValue(0) < kRevertHealth))
        return;
    if (!set->canActivate(kRevertAbility, 0))
        return;
    ActionPlayAbility(ActorReference(actor), int32_t(kRevertAbility)).execute(false);
}

void CTransformation::update(Component* component)
{
    static_cast<CTransformation*>(component)->revertCheck();
}

// Each case must read the arguments in the order and with the types they were sent. In a variadic
// call a float arrives as double and a bool as int, and relay sends them on in those same types.
void CTransformation::onMessage(Component* component, uint32_t hash, ...)
{
    auto* self = static_cast<CTransformation*>(component);
    CAbilitySet* target = self->inactiveSet();
    // Returning here is fine without va_end, since va_start has not run yet.
    if (!target)
        return;
    va_list arguments;
    va_start(arguments, hash);
    switch (hash) {
    case CAbilitySet::kMsgModifyAllAbilitiesMaxCooldowns: {
        const uint32_t kind = va_arg(arguments, uint32_t);
        const double amount = va_arg(arguments, double);
        const int recharge = va_arg(arguments, int);
        const int use = va_arg(arguments, int);
        const int refill = va_arg(arguments, int);
        relay(target, hash, kind, amount, recharge, use, refill);
        break;
    }
    case CAbilitySet::kMsgModifyAbilityMaxCooldowns: {
        const uint32_t kind = va_arg(arguments, uint32_t);
        const uint32_t keyOrId = va_arg(arguments, uint32_t);
        const double amount = va_arg(arguments, double);
        const int recharge = va_arg(arguments, int);
        const int use = va_arg(arguments, int);
        const int refill = va_arg(arguments, int);
        // Sent on only when the inactive set has the ability, since the two forms can hold
        // different ones.
        if (target->findAbility(keyOrId))
            relay(target, hash, kind, keyOrId, amount, recharge, use, refill);
        break;
    }
    case CAbilitySet::kMsgModifyAllAbilitiesMaxCharges:
    case CAbilitySet::kMsgModifyAllAbilitiesRange: {
        const uint32_t kind = va_arg(arguments, uint32_t);
        const double amount = va_arg(arguments, double);
        relay(target, hash, kind, amount);
        break;
    }
    case CAbilitySet::kMsgModifyAbilityMaxCharges:
    case CAbilitySet::kMsgModifyAbilityRange: {
        const uint32_t kind = va_arg(arguments, uint32_t);
        const uint32_t keyOrId = va_arg(arguments, uint32_t);
        const double amount = va_arg(arguments, double);
        if (target->findAbility(keyOrId))
            relay(target, hash, kind, keyOrId, amount);
        break;
    }
    case CAbilitySet::kMsgSwapAbilityKeys: {
        const uint32_t keyA = va_arg(arguments, uint32_t);
        const uint32_t keyB = va_arg(arguments, uint32_t);
        // Both keys must be found among the set's own abilities, otherwise the swap is not passed
        // on at all.
        if (target->findOwnAbility(keyA) && target->findOwnAbility(keyB))
            relay(target, hash, keyA, keyB);
        break;
    }
    case CAbilitySet::kMsgSetAbilityDisabled: {
        const uint32_t keyOrId = va_arg(arguments, uint32_t);
        const int up = va_arg(arguments, int);
        // Passed on without looking the ability up first, unlike the other messages that name one.
        relay(target, hash, keyOrId, up);
        break;
    }
    default:
        break;
    }
    va_end(arguments);
}

void registerTransformation(ComponentRegistry& registry)
{
    registry.setHandler(4, &CTransformation::update, false);
    // This list and the switch in onMessage belong together: a hash added here without a case
    // there reaches the default branch and is dropped.
    for (uint32_t hash : {CAbilitySet::kMsgModifyAllAbilitiesMaxCooldowns, CAbilitySet::kMsgModifyAbilityMaxCooldowns,
                          CAbilitySet::kMsgModifyAllAbilitiesMaxCharges, CAbilitySet::kMsgModifyAbilityMaxCharges,
                          CAbilitySet::kMsgModifyAllAbilitiesRange, CAbilitySet::kMsgModifyAbilityRange,
                          CAbilitySet::kMsgSwapAbilityKeys, CAbilitySet::kMsgSetAbilityDisabled})
        registry.addMessageHandler(hash, &CTransformation::onMessage);
}

} // namespace Kiv::Solvane
