/*
 * Drives a status effect from init through start, the per-frame countdown and re-applies to its
 * end. Relay functions turn game events and component messages into local events, which pass
 * through raiseEvent to the handlers in mEvents. The frame update counts mRemaining down; when it
 * runs out, timeOut follows directly or through an action the server executes, and the flag word
 * picks the outcome. init must come before start, because start takes its stacks from the word
 * init packs. end sets the state byte, which stops both the update and the guarded events.
 */
#include "KivGameplay/Common/Components/CBuff.h"

#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionTimeoutBuff.h"
#include "KivGameplay/Common/Actions/ArenaBlockPool.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/BuffGameEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/HandledEvents.h"
#include "KivGameplay/Common/Components/LocalEventRaise.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdarg>
#include <cstddef>
#include <cstring>

namespace Kiv::Gameplay {

uint32_t CBuff::sTypeIndex = kNoTypeIndex;

// The order is fixed by the accessors: floatParameter is called with 0 to 2 and intParameter with
// 3 to 6, so moving an entry would make a getter read another parameter's four bytes.
const uint32_t CBuff::kParameterHashes[kParameterCount] = {
    0xa66684b4, 0x98741bd5, 0x9af6e1fe, // float parameters 1-3
    0xc22a3353, 0xa7f6cde2, 0x2457f5ab, 0x5059c3ec, // integer parameters 1-4
};

// The record is read in place as design data, so its layout is pinned here. mSettings starts at
// 18, which puts its bytes 2-5 at offset 20 and mbServerExpiry at 18 + 18 = 36.
static_assert(sizeof(BuffDescriptor) == 40 && offsetof(BuffDescriptor, mStackingMode) == 8 &&
              offsetof(BuffDescriptor, mMaxStacks) == 12 && offsetof(BuffDescriptor, mbRemoveAtZero) == 16 &&
              offsetof(BuffDescriptor, mbPersistent) == 17 && offsetof(BuffDescriptor, mbServerExpiry) == 36);

float BuffDescriptor::getDefaultDuration() const
{
    // Copied bytewise because the float lies inside a byte array; reading it through a float
    // pointer would break the aliasing rules.
    float seconds;
    std::memcpy(&seconds, mSettings + 2, sizeof(seconds));
    return seconds;
}

namespace {

constexpr uint32_t kMsgChargeUnavailable = 0x5299078c;
constexpr uint32_t kMsgChargeAvailable = 0x425306a9;
constexpr uint32_t kMsgBuffNotify = 0x5bbd07fe;

// The subscriber must be the very CBuff pointer given to subscribe: a cast from void pointer makes
// no adjustment for CBuff's several base classes.
CBuff* buffOf(void* subscriber) { return static_cast<CBuff*>(subscriber); }

// A local event carries one 64-bit word, so a record travels as its address. The death and reapply
// records live on the raiser's stack, so a handler must not keep the pointer after it returns.
uint64_t wordOf(const void* pointer) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)); }

// ---- game events

void onActorDeath(void* subscriber, CActor* victim, CActor* killer, int32_t kind, float, const void*)
{
    DeathRecord record{victim, killer, static_cast<uint32_t>(kind)};
    buffOf(subscriber)->raiseEvent(BuffEvents::kOnActorDeath, wordOf(&record), true);
}

// Runs for the death of whichever actor the event reports, so the handlers see other actors'
// deaths too; only the bearer's own death cancels the buff. The handlers go first, while the buff
// is still active, and the state is checked again afterwards because one of them may have ended
// it.
void onPostActorDeath(void* subscriber, CActor* victim, CActor* killer, int32_t kind, float, const void*)
{
    CBuff* buff = buffOf(subscriber);
    DeathRecord record{victim, killer, static_cast<uint32_t>(kind)};
    buff->raiseEvent(BuffEvents::kOnPostActorDeath, wordOf(&record), true);
    const bool persistent = buff->mpDescriptor && buff->mpDescriptor->mbPersistent;
    // The null test on victim matters: getBearer returns null for a buff without a set, and two
    // nulls would otherwise compare equal.
    if (victim && victim == buff->getBearer() && buff->isActive() && !persistent)
        buff->cancel();
}

void onLocalPlayerSet(void* subscriber, CActor*)
{
    buffOf(subscriber)->raiseEvent(BuffEvents::kOnLocalPlayerSet, 0, true);
}

void onMatchEnd(void* subscriber, uint32_t, uint32_t) { buffOf(subscriber)->raiseEvent(BuffEvents::kOnMatchEnd, 0, true); }

void onPostMatchEnd(void* subscriber, uint32_t, uint32_t)
{
    buffOf(subscriber)->raiseEvent(BuffEvents::kOnPostMatchEnd, 0, true);
}

// ---- component messages

// The charge messages carry the sending component; the buff passes on its
// slot tag (the ability's name hash).
void relayChargeUnavailable(Component* component, uint32_t hash, ...)
{
    // The sender must be passed as the first variable argument and as a Component pointer, since
    // va_arg trusts the type named here.
    va_list arguments;
    va_start(arguments, hash);
    Component* sender = va_arg(arguments, Component*);
    va_end(arguments);
    static_cast<CBuff*>(component)->raiseEvent(BuffEvents::kOnChargeUnavailable, getSlotTag(sender), true);
}

void relayChargeAvailable(Component* component, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    Component* sender = va_arg(arguments, Component*);
    va_end(arguments);
    static_cast<CBuff*>(component)->raiseEvent(BuffEvents::kOnChargeAvailable, getSlotTag(sender), true);
}

// The damage and heal messages carry the record; its address goes on.
template <uint32_t Event>
void relayRecord(Component* component, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    void* record = va_arg(arguments, void*);
    va_end(arguments);
    static_cast<CBuff*>(component)->raiseEvent(Event, wordOf(record), true);
}

void relayBuffNotify(Component* component, uint32_t, ...)
{
    static_cast<CBuff*>(component)->raiseEvent(BuffEvents::kOnBuffNotify, 0, true);
}

// Takes a 64-bit value so that callers can add or subtract a full 32-bit count without wrapping.
// With a maximum of 5, 3 + 4 gives 5 and 3 - 4 gives 0.
uint32_t clampStacks(int64_t value, uint32_t maximum)
{
    if (value < 0)
        return 0;
    return value > int64_t(maximum) ? maximum : static_cast<uint32_t>(value);
}

} // namespace

void CBuff::registerHandlers(ComponentRegistry& registry)
{
    registry.setBatchHandler(4, &CBuff::updateAll);
    registry.addMessageHandler(kMsgChargeUnavailable, &relayChargeUnavailable);
    registry.addMessageHandler(kMsgChargeAvailable, &relayChargeAvailable);
    registry.addMessageHandler(DamagePipeline::kMsgDealDamage, &relayRecord<BuffEvents::kOnDealDamage>);
    registry.addMessageHandler(DamagePipeline::kMsgReceiveDamage, &relayRecord<BuffEvents::kOnReceiveDamage>);
    registry.addMessageHandler(DamagePipeline::kMsgPostReceiveDamage, &relayRecord<BuffEvents::kOnPostReceiveDamage>);
    registry.addMessageHandler(DamagePipeline::kMsgReceiveHeal, &relayRecord<BuffEvents::kOnReceiveHeal>);
    registry.addMessageHandler(DamagePipeline::kMsgPreCalculateDamage, &relayRecord<BuffEvents::kOnPreCalculateDamage>);
    registry.addMessageHandler(DamagePipeline::kMsgPostCalculateDamage,
                               &relayRecord<BuffEvents::kOnPostCalculateDamage>);
    registry.addMessageHandler(kMsgBuffNotify, &relayBuffNotify);
}

CBuff::CBuff() : mArena(&ArenaBlockPool::takeBlock, kArenaBlockSize)
{
    // Hooked up in the constructor so that no first handler is missed: mEventBits is filled only
    // by this hook, and raiseEvent drops an event whose bit is clear.
    mEvents.setFirstHandlerHook(&CBuff::onFirstHandler, this);
}

CBuff::~CBuff()
{
    // Leaves the set's list first, so that the set no longer reaches this buff while its scripts
    // are torn down.
    if (mpSet)
        mpSet->unlinkBuff(this);
    // The scripts live in the arena, which hands back memory without running destructors, so they
    // are destroyed by hand before the reset. The next link is read first because the script
    // holding it is gone afterwards.
    for (BuffScript* script = mpFirstOperation; script;) {
        BuffScript* next = script->mpNext;
        script->~BuffScript();
        script = next;
    }
    mpFirstOperation = mpLastOperation = nullptr;
    mOperationCount = 0;
    mArena.reset(false);
    // Drops the subscriptions made under this pointer; the bus would otherwise call into a freed
    // buff.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
}

void CBuff::init(uint64_t instigatorId, const char* name, const BuffDescriptor* descriptor, uint32_t dataKey,
                 int32_t initialStacks, float duration)
{
    mpDescriptor = descriptor;
    mDataKey = dataKey;
    mpDataRecord = nullptr;
    mpDataAux = nullptr;
    // A data key of 0 means no design record: the pools are not asked and both record pointers
    // stay null.
    if (const DefinitionPools* pools = dataKey ? getDefinitionPools() : nullptr) {
        const Kiv::RTTI::TypeInfo* type = nullptr;
        mpDataRecord = pools->find(0, dataKey, &type);
        mpDataAux = mpDataRecord ? type : nullptr;
    }
    mInstigatorId = instigatorId;
    mStartTime = getWorldTime();
    mRemaining = duration;
    mDuration = duration;
    // Packs the maximum and the requested stacks and leaves the current count at 0. With a maximum
    // of 5 and 8 initial stacks, bits 16-31 and bits 32-47 both hold 5. A negative request is kept
    // as a signed 16-bit value, and start later clamps it to 0.
    const uint32_t maximum = descriptor ? (descriptor->mMaxStacks & 0xffff) : 0;
    const int32_t requested = initialStacks < int32_t(maximum) ? initialStacks : int32_t(maximum);
    mStacks = (uint64_t(maximum) << 16) | (uint64_t(uint16_t(int16_t(requested))) << 32);
    setSlotTag(this, name && *name ? Kiv::Base::hashFnv1a(name) : 0);
    changeWorldFlags(this, kFlagInfinite, duration < 0.0f);
    changeWorldFlags(this, kFlagServerExpiry, descriptor && descriptor->mbServerExpiry);
    subscribeGameEvents();
}

void CBuff::subscribeGameEvents()
{
    Kiv::Base::EventBus& bus = Kiv::Base::gGameEventBus;
    // Deaths reach only the buffs with a handler for them: every death
    // would otherwise visit every buff of the world. A buff joins when it
    // takes its first handler (onFirstHandler), mostly while its definition
    // builds, right after this.
    mbRelaysGameEvents = 1;
    // Catches a death handler added before init. The hook skipped the subscription then because
    // mbRelaysGameEvents was still 0; a first handler added later subscribes through the hook
    // instead.
    if (mEvents.hasHandlers(BuffEvents::kOnActorDeath))
        subscribeDeaths();
    bus.subscribe(this, BuffGameEvents::kOnPostActorDeath, &onPostActorDeath, 0, "CBuff",
                  "gameEvent_onPostActorDeath");
    bus.subscribe(this, BuffGameEvents::kOnLocalPlayerSet, &onLocalPlayerSet, 0, "CBuff",
                  "gameEvent_onLocalPlayerSet");
    bus.subscribe(this, BuffGameEvents::kOnMatchEnd, &onMatchEnd, 0, "CBuff", "gameEvent_onMatchEnd");
    bus.subscribe(this, BuffGameEvents::kOnPostMatchEnd, &onPostMatchEnd, 0, "CBuff", "gameEvent_onPostMatchEnd");
}

void CBuff::subscribeDeaths()
{
    Kiv::Base::gGameEventBus.subscribe(this, BuffGameEvents::kOnActorDeath, &onActorDeath, 0, "CBuff",
                                       "gameEvent_onActorDeath");
}

// Called with the event's hash when that event gets its first handler. The bit is also merged into
// the set's mask, so the set's bits cover those of a buff it already lists.
void CBuff::onFirstHandler(void* context, uint32_t eventHash)
{
    auto* buff = static_cast<CBuff*>(context);
    HandledEvents::note(eventHash);
    buff->mEventBits |= eventHashBit(eventHash);
    if (buff->mpSet)
        buff->mpSet->mEventBits |= eventHashBit(eventHash);
    if (eventHash == BuffEvents::kOnActorDeath && buff->mbRelaysGameEvents)
        buff->subscribeDeaths();
}

// Turns the requested stacks into current ones without raising onStacksChanged; handlers of
// onApply already see the final count. A request of -1 starts the buff with 0 stacks.
void CBuff::start()
{
    const int32_t requested = getAppliedStacks();
    setStackCount(clampStacks(requested, getMaxStacks()));
    raiseEvent(BuffEvents::kOnApply, 0, true);
}

// With a duration of 10, setting 15 raises the duration to 15, setting 4 leaves it at 10, and
// setting -1 makes both values -1 and the buff infinite. The duration matters later because
// timeOut refills from it.
void CBuff::setRemaining(float seconds)
{
    mRemaining = seconds;
    if (mDuration >= 0.0f && (seconds > mDuration || seconds < 0.0f))
        mDuration = seconds;
    changeWorldFlags(this, kFlagInfinite, seconds < 0.0f);
}

float CBuff::getElapsed(float* outStartTime) const
{
    if (outStartTime)
        *outStartTime = mStartTime;
    return getWorldTime() - mStartTime;
}

// Replaces bits 0-15 and keeps the maximum and the requested count. It raises nothing and cuts the
// count to 16 bits, so callers clamp first and announce the change themselves.
void CBuff::setStackCount(uint32_t count) { mStacks = (mStacks & ~uint64_t(0xffff)) | (count & 0xffff); }

void CBuff::raiseStacksChanged(int32_t delta)
{
    // Keeps the low 27 bits in two's complement; getStackDelta shifts them up and back down to
    // restore the sign. A change of -3 is stored as 0x7fffffd and read back as -3.
    mStackDelta = static_cast<uint32_t>(delta) & 0x7ffffffu;
    raiseEvent(BuffEvents::kOnStacksChanged, static_cast<uint64_t>(int64_t(delta)), true);
    mStackDelta = 0;
}

void CBuff::addStacks(uint32_t count)
{
    const uint32_t stacks = getStackCount();
    const uint32_t maximum = getMaxStacks();
    if (stacks >= maximum)
        return;
    const uint32_t now = clampStacks(int64_t(stacks) + count, maximum);
    // Reached with a count of 0: nothing changed, so no event is raised.
    if (now == stacks)
        return;
    setStackCount(now);
    raiseStacksChanged(int32_t(now) - int32_t(stacks));
}

void CBuff::removeStacks(uint32_t count)
{
    const uint32_t stacks = getStackCount();
    // The unclamped result is kept beside the clamped one. Taking 5 from 3 stacks gives wanted -2
    // and now 0, so the event reports -3, the change that really happened.
    const int64_t wanted = int64_t(stacks) - count;
    const uint32_t now = clampStacks(wanted, getMaxStacks());
    if (now != stacks) {
        setStackCount(now);
        raiseStacksChanged(int32_t(now) - int32_t(stacks));
    }
    // Also true when the buff already had no stacks, in which case it ends without
    // onStacksChanged. If a handler has ended it already, end returns at once.
    if (wanted <= 0 && removeAtZero())
        end();
}

void CBuff::reapply(uint64_t, int32_t stackDelta, int32_t intParam1, int32_t intParam2, int32_t intParam3,
                    int32_t intParam4, float duration, float floatParam1, float floatParam2, float floatParam3)
{
    const int32_t stacks = getStackCount();
    const int32_t maximum = getMaxStacks();
    // Limits a loss to the stacks present, but leaves a gain as requested. With 4 of 5 stacks and
    // a delta of 3, onStacksChanged reports 1 while the reapply record carries 3; with 2 stacks
    // and a delta of -5, both carry -2.
    const int32_t delta = stackDelta < -stacks ? -stacks : stackDelta;
    const int64_t sum = int64_t(stacks) + delta;
    const auto requested = static_cast<int16_t>(sum < maximum ? sum : maximum);
    mStacks = (mStacks & ~(uint64_t(0xffff) << 32)) | (uint64_t(uint16_t(requested)) << 32);
    const uint32_t now = clampStacks(requested, uint32_t(maximum));
    if (int32_t(now) != stacks) {
        setStackCount(now);
        raiseStacksChanged(int32_t(now) - stacks);
    }
    // Filled by position, so the values must follow the record's field order, which differs from
    // the parameter order of this method.
    BuffReapplyRecord record{static_cast<uint32_t>(intParam3), static_cast<uint32_t>(intParam4), duration,
                             delta, floatParam1, floatParam2, floatParam3, static_cast<uint32_t>(intParam1),
                             static_cast<uint32_t>(intParam2)};
    raiseEvent(BuffEvents::kOnReapply, wordOf(&record), true);
    // The requested count is visible to handlers only during the reapply. It is cleared before the
    // zero test, which reads the current count afresh, so a handler that added stacks keeps the
    // buff alive.
    mStacks &= ~(uint64_t(0xffff) << 32);
    if (getStackCount() == 0 && removeAtZero())
        end();
}

void CBuff::timeOut()
{
    // Zeroed before the handlers run, so that a positive value afterwards can only mean that one
    // of them gave the buff more time.
    mRemaining = 0.0f;
    raiseEvent(BuffEvents::kOnTimeOut, 0, true);
    if (!isActive() || mRemaining > 0.0f)
        return;
    // Read after the handlers, so a rule they switched counts at once. If several rule flags are
    // set, decay wins over drop all, and drop all over grow.
    const uint64_t flags = getWorldFlags(this);
    const uint32_t stacks = getStackCount();
    // Loses one stack per run-out and starts the full duration again: 3 stacks with a duration of
    // 5 give 2 stacks and another 5 seconds. A buff that ended on the way gets no new time.
    if (flags & kFlagDecay) {
        const uint32_t now = clampStacks(int64_t(stacks) - 1, getMaxStacks());
        if (now != stacks) {
            setStackCount(now);
            raiseStacksChanged(-1);
        }
        if (now == 0 && removeAtZero())
            end();
        if (isActive())
            mRemaining = mDuration;
    } else if (flags & kFlagDropAll) {
        setStackCount(0);
        if (stacks != 0)
            raiseStacksChanged(-int32_t(stacks));
        if (removeAtZero())
            end();
        // A buff that survives with no stacks has nothing left to count down, so it becomes
        // unlimited; otherwise it would time out again on the next update.
        if (isActive())
            changeWorldFlags(this, kFlagInfinite, true);
    } else if (flags & kFlagGrow) {
        if (stacks < getMaxStacks())
            addStacks(1);
        if (!isActive())
            return;
        // Tested after addStacks, whose handlers may have changed the count. A buff that went from
        // 2 to 3 of 3 stops counting; below the maximum it waits another full duration.
        if (getStackCount() >= getMaxStacks())
            changeWorldFlags(this, kFlagInfinite, true);
        else
            mRemaining = mDuration;
    } else {
        end();
    }
}

void CBuff::updateRow(CBuff* buff, GameplayWorld* world, uint32_t row, float delta)
{
    if (world->mpBytes[row] != 0)
        return;
    uint64_t flags = world->mpFlagMasks[row];
    // Undoes the stop made by timeOut for a full growing buff: once it has lost a stack, the
    // countdown starts again with the whole duration. The local flags are changed together with
    // the table, because the test below uses the copy.
    if ((flags & (kFlagGrow | kFlagInfinite)) == (kFlagGrow | kFlagInfinite) &&
        buff->getStackCount() < buff->getMaxStacks()) [[unlikely]] {
        flags &= ~kFlagInfinite;
        world->mpFlagMasks[row] = flags;
        buff->mRemaining = buff->mDuration;
    }
    if (!(flags & kFlagInfinite)) {
        // A gated buff loses time only in frames where its gate returns true; without a gate
        // function its time stands still.
        if (!(flags & kFlagGated) || (buff->mpfnGate && buff->mpfnGate(buff)))
            buff->mRemaining -= delta;
        // Written so that a time that is not a number has run out.
        if (!(buff->mRemaining > 0.0f)) [[unlikely]] {
            expire(buff, flags);
            // The byte is read again because the time-out may have ended the buff, and an ended
            // buff must not advance its period.
            if (world->mpBytes[row] != 0)
                return;
        }
    }
    buff->mPeriodCountdown -= delta;
    buff->mPeriodElapsed += delta;
    if (buff->mPeriodCountdown <= 0.0f) {
        // Adds the period instead of assigning it, so the overshoot carries over: a countdown of
        // 0.01 with a frame of 0.03 and a period of 1 goes to -0.02 and then to 0.98. One period
        // at most is added per frame.
        buff->mPeriodCountdown += buff->mPeriod;
        buff->mPeriodElapsed = 0.0f;
    }
}

// With server expiry, a peer that is not the server does nothing here. Its remaining time keeps
// falling below zero, and the buff stays active until the action reaches it.
void CBuff::expire(CBuff* buff, uint64_t flags)
{
    if (!(flags & kFlagServerExpiry)) {
        buff->timeOut();
    } else if (isServer()) {
        // Every peer times the buff out at the same point of the action
        // stream.
        ActionTimeoutBuff action(buff->getBearer(), getWorldId(buff));
        action.execute(false);
    }
}

void CBuff::update(Component* component)
{
    GameplayWorld* world = getGameplayWorld();
    const int32_t row = world ? world->worldSlotOf(component) : -1;
    if (row >= 0)
        updateRow(static_cast<CBuff*>(component), world, uint32_t(row), getFrameDelta());
}

// Finds the type's first world row once and adds the slot, sparing the lookup per buff that update
// makes: with a base of 200, slot 7 is row 207. The same slot also locates the object in the pool,
// so both must use one numbering.
void CBuff::updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount)
{
    GameplayWorld* world = getGameplayWorld();
    const ComponentType* type = getComponentType(sTypeIndex);
    if (!world || !world->hasTables() || !type || sTypeIndex >= world->mBaseSlotCount)
        return;
    const int32_t base = world->mpBaseSlots[sTypeIndex];
    if (base < 0)
        return;
    // The pool and the list stay put while the phase runs (no buff is made
    // or freed by its own type's phase).
    auto* pool = static_cast<uint8_t*>(poolBase);
    // The pool is stepped by the registered element size, so the addresses follow the pool's own
    // layout.
    const uint64_t size = type->mElementSize;
    const float delta = getFrameDelta();
    for (uint32_t i = 0; i < usedCount; ++i) {
        const uint16_t slot = usedSlots[i];
        updateRow(reinterpret_cast<CBuff*>(pool + slot * size), world, uint32_t(base) + slot, delta);
    }
}

void CBuff::cancel()
{
    if (!isActive())
        return;
    // Raised while the buff is still active and has its stacks, since end clears both.
    raiseEvent(BuffEvents::kOnCancel, 0, true);
    end();
}

void CBuff::end()
{
    if (!isActive())
        return;
    // Set before the handlers run, so that a call to end or cancel from an onEnd handler returns
    // at once and onEnd is raised a single time.
    setStateByte(this, 1);
    setStackCount(0);
    // Unguarded, because the state byte is already 1 and a guarded raise would reach no handler.
    // The stacks were cleared without onStacksChanged.
    raiseEvent(BuffEvents::kOnEnd, 0, false);
}

void CBuff::raiseEvent(uint32_t eventHash, uint64_t argument, bool guard)
{
    // Nothing to run, whatever the buff's state: most events of most buffs.
    if (!(mEventBits & eventHashBit(eventHash)))
        return;
    // The bit test is only a first filter: 32 bits cannot tell all hashes apart, so a set bit
    // still needs the lookup.
    const std::vector<LocalEventHandler>* live = mEvents.find(eventHash);
    if (!live || live->empty())
        return;
    // The buff's state byte, found once: its world row does not move.
    const uint8_t* state = nullptr;
    if (guard) {
        GameplayWorld* world = getGameplayWorld();
        const int32_t row = world ? world->worldSlotOf(this) : -1;
        state = row >= 0 ? &world->mpBytes[row] : nullptr;
    }
    // The check reads the byte through the pointer at the time it is asked, so it notices an end
    // made by a handler. A null pointer, from an unguarded raise or a buff without a world row,
    // counts as active.
    raiseLocalEventFrom(mEvents, live, this, eventHash, argument,
                        [state](Component*) { return state != nullptr && *state != 0; });
}

const char* CBuff::getName() const { return mpDescriptor ? mpDescriptor->mpName : nullptr; }

// Only the id is stored, so the actor is looked up again on each call and the result should be
// tested for null.
CActor* CBuff::getInstigator() const { return mInstigatorId ? findByWorldId<CActor>(mInstigatorId) : nullptr; }

CActor* CBuff::getBearer()
{
    Component* set = parent();
    return set ? componentAs<CActor>(set->parent()) : nullptr;
}

bool CBuff::isActive() const { return getStateByte(this) == 0; }

// Tells the children even if the bits already had that value. Flag changes made by init,
// setRemaining and timeOut go straight to the flag word and send no message.
void CBuff::setFlags(uint64_t mask, bool on)
{
    changeWorldFlags(this, mask, on);
    sendToChildren(this, kMsgFlagsChanged, mask, int32_t(on ? 1 : 0));
}

BuffScript* CBuff::appendOperation()
{
    BuffScript* script = BuffScript::create(this);
    if (!script)
        return nullptr;
    // Appended at the tail to keep definition order; the destructor walks the same links, so a
    // script left out of the list would not be destroyed.
    script->mpNext = nullptr;
    if (mpLastOperation)
        mpLastOperation->mpNext = script;
    else
        mpFirstOperation = script;
    mpLastOperation = script;
    ++mOperationCount;
    return script;
}

// Looks up without creating, so reading an absent parameter takes no place in the variable table.
// The four raw bytes are copied unconverted, so a slot must be read as the type it was written
// with.
float CBuff::floatParameter(uint32_t which) const
{
    float value = 0.0f;
    if (const void* slot = mVariables.find(kParameterHashes[which], false))
        std::memcpy(&value, slot, sizeof(value));
    return value;
}

int32_t CBuff::intParameter(uint32_t which) const
{
    int32_t value = 0;
    if (const void* slot = mVariables.find(kParameterHashes[which], false))
        std::memcpy(&value, slot, sizeof(value));
    return value;
}

int32_t CBuff::getVarA() const { return getIntParam1(); }

int32_t CBuff::getVarB() const { return getIntParam2(); }

int32_t CBuff::getIntVarD() const { return getIntParam4(); }
int32_t CBuff::getIntVarC() const { return getIntParam3(); }

void CBuff::setParameter(uint32_t which, const void* value)
{
    if (void* slot = mVariables.find(kParameterHashes[which], true))
        std::memcpy(slot, value, 4);
}

} // namespace Kiv::Gameplay
