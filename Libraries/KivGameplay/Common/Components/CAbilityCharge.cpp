/*
 * Keeps a fractional charge count for abilities and tells the game when it crosses a limit. Count
 * changes go through setCharges, which clamps the number, sends the messages and restarts the
 * refill cooldown on a requested decrease. Limits and durations are worked out on demand by value
 * from an attribute, an override or the definition with its modifiers, so a modifier takes effect
 * on the next read. update adds a slice of a charge per frame, while two timers, reached through
 * weak handles, run the use cooldown and the refill. A use and a finished refill are carried out
 * through ActionModifyAbilityCharge.
 */
#include "KivGameplay/Common/Components/CAbilityCharge.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cmath>
#include <cstdarg>

namespace Kiv::Gameplay {

uint32_t CAbilityCharge::sTypeIndex = kNoTypeIndex;

// A value of 2.5 gives 3 in mode 1, 2 in mode 2 and 3 in mode 3, while mode 0 keeps 2.5.
float roundChargeValue(float value, int32_t mode)
{
    switch (mode) {
    case 1:
        return std::ceil(value);
    case 2:
        return std::floor(value);
    case 3:
        return std::round(value);
    default:
        return value;
    }
}

void CAbilityCharge::init(const AbilityChargeDefinition* definition, CAbility* owner)
{
    // Stored before anything else because getMaxCharges and getRefillCooldown below read the
    // definition.
    mpDefinition = definition;
    mpOwner = owner;
    if (owner)
        mOwnerHandle.set(owner);
    else
        mOwnerHandle.reset();
    if (!definition || !definition->mbStartsEmpty) {
        // On a fresh charge with a maximum of 3 this goes from 0 to 3 and sends the available,
        // gained and full messages, but not the changed one.
        setCharges(false, getMaxCharges());
        return;
    }
    // A fresh count is already 0, so this call returns early and starts no refill. That is why the
    // refill cooldown is started explicitly below.
    setCharges(false, 0.0f);
    if (getRefillCooldown() > 0.0f)
        startRefillCooldown(getRefillCooldown());
}

float CAbilityCharge::baseOf(uint32_t quantity) const
{
    if (!mpDefinition)
        return 0.0f;
    switch (quantity) {
    case kMaxCharges:
        return mpDefinition->mMaxCharges;
    case kRechargeDuration:
        return mpDefinition->mRechargeDuration;
    case kUseCooldown:
        return mpDefinition->mUseCooldown;
    case kRefillCooldown:
        return mpDefinition->mRefillCooldown;
    // kRefillAmount is answered here, as the one id without its own case.
    default:
        return mpDefinition->mRefillAmount;
    }
}

// The first source that applies wins: bound attribute, then override, then the definition with its
// modifiers. A bound attribute therefore hides both overrides and modifiers. The id indexes
// mQuantities and must stay below kQuantityCount.
float CAbilityCharge::value(uint32_t quantity) const
{
    const Quantity& q = mQuantities[quantity];
    if (mpAttributes && q.mAttributeIndex != kNotBound)
        return mpAttributes->getValue(q.mAttributeIndex);
    // An override of 0 is a real value, so only a negative number means that none is set.
    if (q.mOverride >= 0.0f)
        return q.mOverride;
    // The sign is tested on the plain base, before modifiers, so an additive term of 5 cannot
    // switch on a recharge whose base is -1.
    const float base = baseOf(quantity);
    // A negative base recharge duration means the charge does not recharge.
    if (quantity == kRechargeDuration && base < 0.0f)
        return 0.0f;
    // The term is added before multiplying: base 10, term 2 and multiplier 1.5 give 18, not 17.
    return (q.mAdd + base) * q.mMultiplier;
}

// Rounding comes last and also applies to an attribute or override. A base of 3 with multiplier
// 1.5 is 4.5, which mode 2 turns into 4.
float CAbilityCharge::getMaxCharges() const
{
    return roundChargeValue(value(kMaxCharges), mpDefinition ? mpDefinition->mRoundingMode : 0);
}

float CAbilityCharge::getRechargeDuration() const { return value(kRechargeDuration); }

// The handle is resolved on each call because the timer can vanish in between. Treating a timer
// that awaits destruction as absent makes startTimer create a new one instead of extending one
// that is about to go.
CTimer* CAbilityCharge::liveTimer(WeakHandle& handle)
{
    auto* timer = componentAs<CTimer>(handle.resolve());
    return timer && !timer->isPendingDestroy() ? timer : nullptr;
}

float CAbilityCharge::getUseCooldownRemaining()
{
    CTimer* timer = liveTimer(mUseCooldownTimer);
    return timer ? timer->getRemaining() : 0.0f;
}

float CAbilityCharge::getRefillCooldownRemaining()
{
    CTimer* timer = liveTimer(mRefillTimer);
    return timer ? timer->getRemaining() : 0.0f;
}

float CAbilityCharge::getRefillCooldownTotal()
{
    CTimer* timer = liveTimer(mRefillTimer);
    // The timer stores milliseconds while this class works in seconds, so 4500 becomes 4.5.
    return timer ? timer->mDurationMs / 1000.0f : 0.0f;
}

bool CAbilityCharge::isUseCooldownRunning() { return getUseCooldownRemaining() > 0.0f; }

// With neither an actor nor a living owner the message goes nowhere.
void CAbilityCharge::broadcast(uint32_t hash)
{
    if (CActor* actor = findActor(this))
        sendToSubtree(actor, false, hash, this);
    else if (Component* owner = mOwnerHandle.resolve())
        sendMessage(owner, hash, this);
}

void CAbilityCharge::setCharges(bool notify, float value)
{
    const float old = mCharges;
    float clamped = value;
    const float maximum = getMaxCharges();
    // The upper limit is applied first and zero second, so even a negative maximum leaves a count
    // of 0.
    if (clamped > maximum)
        clamped = maximum;
    if (clamped < 0.0f)
        clamped = 0.0f;
    // Adding to a full charge or taking from an empty one ends here, without messages and without
    // restarting the refill.
    if (clamped == old)
        return;
    // Stored before the first message so that receivers reading the charge see the new count.
    mCharges = clamped;
    // While the use cooldown runs the charge is already reported unavailable, so crossings of the
    // one-charge line stay silent. onUseCooldownEnd reports availability afterwards if a charge is
    // there.
    if (old >= 1.0f && clamped < 1.0f && !isUseCooldownRunning()) {
        broadcast(kMsgChargeUnavailable);
        broadcast(kMsgChargeDepleted);
    } else if (old < 1.0f && clamped >= 1.0f && !isUseCooldownRunning()) {
        broadcast(kMsgChargeAvailable);
    }
    // Going from 1.9 to 2.1 counts as a gain, going from 2.1 to 2.9 does not.
    if (std::floor(clamped) > std::floor(old))
        broadcast(kMsgChargeGained);
    // Exact comparison of floats works here because the clamp assigns the maximum itself.
    if (mCharges == getMaxCharges())
        broadcast(kMsgChargeFull);
    if (notify)
        broadcast(kMsgChargeChanged);
    // The request is compared, not the clamped result. If the maximum fell to 3 while the count
    // was 5, a request of 5.1 lowers the count to 3 but leaves the refill alone.
    if (value < old && getRefillCooldown() > 0.0f)
        startRefillCooldown(getRefillCooldown());
}

void CAbilityCharge::addCharges(bool notify, float amount) { setCharges(notify, mCharges + amount); }

// The amount counts refills, not charges: 3 refills of 2 charges each add 6.
void CAbilityCharge::addRefills(bool notify, float amount) { setCharges(notify, mCharges + getRefillAmount() * amount); }

// Grants what the unmodified recharge time is worth at the current speed. With a base of 10
// seconds shortened to 5 and a refill amount of 1, an amount of 1 adds 10 * 1 * 1 / 5 = 2 charges.
void CAbilityCharge::addBaseRecharges(bool notify, float amount)
{
    float base = 0.0f;
    const Quantity& recharge = mQuantities[kRechargeDuration];
    // A bound attribute supplies both base and duration, but only the base is truncated: 4.5 gives
    // 4 / 4.5, about 0.89 charges per unit at a refill amount of 1.
    if (mpAttributes && recharge.mAttributeIndex != kNotBound)
        base = std::trunc(mpAttributes->getValue(recharge.mAttributeIndex));
    else if (mpDefinition && mpDefinition->mRechargeDuration > 0.0f)
        base = mpDefinition->mRechargeDuration;
    const float duration = getRechargeDuration();
    // Without a recharge speed there is nothing to measure the amount by.
    if (duration <= 0.0f)
        return;
    setCharges(notify, mCharges + base * amount * getRefillAmount() / duration);
}

// The server decides a use and replicates it to every peer but the one that
// controls the actor, which consumes the charge itself when its own copy of
// the ability finishes; a client's use stays local. A client consumes only
// for an actor it controls (its local player's, or its peer's as the server
// has it): the use of any other actor reaches it from the server, and
// consuming it here as well would spend the charge twice.
void CAbilityCharge::consume()
{
    const bool consumeWhole = mpDefinition && mpDefinition->mbConsumeWhole;
    // With mFreeUse at 1 or more no charge is spent, yet the use cooldown at the end still starts.
    if (mFreeUse < 1) {
        CActor* actor = findActor(this);
        const uint64_t ownActor = PeerInfoManager::localPeerActor();
        // The test against 0 keeps a peer without an actor from matching by id.
        const bool own = actor && ((ownActor != 0 && ownActor == getWorldId(actor)) ||
                                   ActorHelpers::isLocallyControlled(actor));
        if (isServer() || own) {
            const bool whole = consumeWhole;
            // From 2.6 charges a whole use sets trunc(1.6) = 1 and drops the fraction, while a
            // plain use adds -1 and leaves 1.6.
            ActionModifyAbilityCharge action(
                ActorReference(actor), whole ? ActionModifyAbilityCharge::kSet : ActionModifyAbilityCharge::kAdd,
                getSlotTag(this), ActionModifyAbilityCharge::kNoRounding, false,
                whole ? std::trunc(mCharges - 1.0f) : -1.0f);
            if (isServer() && actor)
                action.setOriginPeerFromActor(getWorldId(actor));
            action.execute(!isServer());
        }
    } else if (consumeWhole && isServer()) {
        // A free use does not lower the count, so the refill that a decrease would restart is
        // started by hand.
        startRefillCooldown(getRefillCooldown());
    }
    // Runs on each peer that gets here, including one that was not allowed to spend the charge.
    if (getUseCooldown() > 0.0f)
        startUseCooldown(getUseCooldown());
}

CTimer* CAbilityCharge::startTimer(WeakHandle& handle, float seconds,
                                   void (*completion)(TimerCallback*, CTimer*, float, float))
{
    // A live timer only gets a new remaining time and keeps its first callback. This holds up
    // because each handle is paired with a single completion function.
    if (CTimer* timer = liveTimer(handle)) {
        timer->setRemaining(seconds);
        return timer;
    }
    auto* timer = static_cast<CTimer*>(createComponent(this, CTimer::sTypeIndex));
    if (!timer) {
        // Clearing the handle makes the remaining time read as 0 when no timer could be created.
        handle.reset();
        return nullptr;
    }
    handle.set(timer);
    timer->setEarly(true);
    timer->start({this, 0, completion}, seconds);
    return timer;
}

void CAbilityCharge::startUseCooldown(float seconds)
{
    if (seconds > 0.0f) {
        if (!startTimer(mUseCooldownTimer, seconds, &onUseCooldownEnd))
            return;
        // Below one charge the ability was unavailable anyway, so nothing needs to be said.
        if (mCharges >= 1.0f)
            broadcast(kMsgChargeUnavailable);
        return;
    }
    // Without a live timer no callback will follow, so availability has to be reported right here.
    if (CTimer* timer = liveTimer(mUseCooldownTimer))
        timer->setRemaining(seconds);
    else if (mCharges >= 1.0f)
        broadcast(kMsgChargeAvailable);
}

void CAbilityCharge::startRefillCooldown(float seconds) { startTimer(mRefillTimer, seconds, &onRefillEnd); }

void CAbilityCharge::onUseCooldownEnd(TimerCallback* callback, CTimer*, float, float)
{
    auto* charge = static_cast<CAbilityCharge*>(callback->mpTarget);
    // The timer is retired before the message goes out, so receivers find the cooldown over.
    if (CTimer* timer = charge->liveTimer(charge->mUseCooldownTimer))
        timer->destroy(0);
    // At 0.6 charges nothing is sent; setCharges reports availability once the count reaches 1.
    if (charge->mCharges >= 1.0f)
        charge->broadcast(kMsgChargeAvailable);
}

void CAbilityCharge::onRefillEnd(TimerCallback* callback, CTimer*, float, float)
{
    auto* charge = static_cast<CAbilityCharge*>(callback->mpTarget);
    // Only the server fills the charge, to the maximum. A client just drops its own timer below.
    if (isServer()) {
        ActionModifyAbilityCharge action(ActorReference(findActor(charge)), ActionModifyAbilityCharge::kSet,
                                         getSlotTag(charge), ActionModifyAbilityCharge::kCeiling, true,
                                         charge->getMaxCharges());
        action.execute(false);
    }
    if (CTimer* timer = charge->liveTimer(charge->mRefillTimer))
        timer->destroy(0);
}

// Multipliers sum instead of compounding: two changes of 0.5 give 2.0, not 2.25, and a change of
// -0.5 takes one back.
void CAbilityCharge::changeQuantity(Quantity& quantity, uint32_t kind, float amount)
{
    switch (kind) {
    case kAddTerm:
        quantity.mAdd += amount;
        break;
    case kAddMultiplier:
        quantity.mMultiplier += amount;
        break;
    case kSetOverride:
        quantity.mOverride = amount;
        break;
    case kClearOverride:
        quantity.mOverride = -1.0f;
        break;
    default:
        break;
    }
}

// With 2 of 4 charges, raising the maximum to 6 leaves 3. A maximum that was 0 has no proportion
// to keep, so the count stays as it is. Lowering it is a decrease for setCharges and restarts the
// refill cooldown.
void CAbilityCharge::modifyMaxCharges(uint32_t kind, float amount)
{
    const float before = getMaxCharges();
    changeQuantity(mQuantities[kMaxCharges], kind, amount);
    const float after = getMaxCharges();
    if (before > 0.0f)
        setCharges(false, mCharges * after / before);
}

void CAbilityCharge::modifyRechargeDuration(uint32_t kind, float amount)
{
    // No rescaling is needed because update reads the duration afresh each frame.
    changeQuantity(mQuantities[kRechargeDuration], kind, amount);
}

// With 3 seconds left of 10, a new length of 5 leaves 1.5 seconds. The test on the old length
// prevents a division by zero.
void CAbilityCharge::rescaleUseCooldown(float before, float after)
{
    if (before > 0.0f)
        startUseCooldown(getUseCooldownRemaining() * after / before);
}

void CAbilityCharge::rescaleRefillCooldown(float before, float after)
{
    if (before > 0.0f)
        startRefillCooldown(getRefillCooldownRemaining() * after / before);
}

void CAbilityCharge::modifyUseCooldown(uint32_t kind, float amount)
{
    const float before = getUseCooldown();
    changeQuantity(mQuantities[kUseCooldown], kind, amount);
    rescaleUseCooldown(before, getUseCooldown());
}

void CAbilityCharge::modifyRefillCooldown(uint32_t kind, float amount)
{
    const float before = getRefillCooldown();
    changeQuantity(mQuantities[kRefillCooldown], kind, amount);
    rescaleRefillCooldown(before, getRefillCooldown());
}

void CAbilityCharge::onAttributeChanged(uint32_t index, float oldValue, float newValue)
{
    // The getters fetch the new value from mpAttributes, which must already hold it when this
    // runs.
    static_cast<void>(newValue);
    // Separate tests rather than a chain, since one attribute may be bound to several quantities.
    // Recharge duration and refill amount need no step because they are read at each use.
    if (index == mQuantities[kMaxCharges].mAttributeIndex && oldValue > 0.0f)
        setCharges(false, mCharges * getMaxCharges() / oldValue);
    if (index == mQuantities[kUseCooldown].mAttributeIndex)
        rescaleUseCooldown(oldValue, getUseCooldown());
    if (index == mQuantities[kRefillCooldown].mAttributeIndex)
        rescaleRefillCooldown(oldValue, getRefillCooldown());
}

void CAbilityCharge::update(Component* component)
{
    auto* charge = static_cast<CAbilityCharge*>(component);
    if (charge->mbRechargePaused)
        return;
    const float duration = charge->getRechargeDuration();
    if (duration <= 0.0f)
        return;
    // A delta of 0.1 with a duration of 4 adds 0.025 charges. Testing for inequality also brings a
    // count above a lowered maximum back down through the clamp.
    if (charge->mCharges != charge->getMaxCharges())
        charge->setCharges(false, charge->mCharges + getFrameDelta() / duration);
}

void CAbilityCharge::updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount)
{
    const ComponentType* type = getComponentType(sTypeIndex);
    if (!poolBase || !usedSlots || !type)
        return;
    auto* pool = static_cast<uint8_t*>(poolBase);
    const uint64_t size = type->mElementSize;
    // The list holds slot numbers, not pointers: slot 3 with elements of 256 bytes starts at byte
    // 768.
    for (uint32_t i = 0; i < usedCount; ++i)
        update(reinterpret_cast<CAbilityCharge*>(pool + usedSlots[i] * size));
}

void CAbilityCharge::onMessage(Component* component, uint32_t hash, ...)
{
    // Other messages leave before any argument is read, since their argument lists may differ.
    if (hash != CAttributeSet::kMsgAttributeChanged)
        return;
    va_list arguments;
    va_start(arguments, hash);
    const uint32_t index = va_arg(arguments, uint32_t);
    // Floats passed through an ellipsis arrive as double, so they must be read as double, in the
    // order index, old value, new value.
    const double oldValue = va_arg(arguments, double);
    const double newValue = va_arg(arguments, double);
    va_end(arguments);
    // Only quantities bound to an attribute listen.
    if (index >= kNotBound)
        return;
    static_cast<CAbilityCharge*>(component)->onAttributeChanged(index, static_cast<float>(oldValue),
                                                                static_cast<float>(newValue));
}

} // namespace Kiv::Gameplay
