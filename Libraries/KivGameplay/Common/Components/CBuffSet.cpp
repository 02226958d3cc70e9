/*
 * Keeps an actor's buffs in a doubly linked list and turns outside notifications into buff events.
 * Component messages come in through the relays that registerHandlers binds, bus events through
 * the subscriptions of the constructor, and both end in raiseOnAll, which hands one 64-bit word to
 * the listed buffs. Applying walks the same list to choose between reapplying a buff and making
 * one. Ending a buff and unlinking it are separate steps: an ended buff keeps its links until
 * update sweeps it, so a walk can go on past a buff that ended under it.
 */
#include "KivGameplay/Common/Components/CBuffSet.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/BuffGameEvents.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdarg>
#include <cstring>

namespace Kiv::Gameplay {

uint32_t CBuffSet::sTypeIndex = kNoTypeIndex;

namespace {

constexpr uint32_t kMsgAbilityActivate = 0x43d306dd;
constexpr uint32_t kMsgAbilityFinished = 0x43e406d6;
constexpr uint32_t kMsgAbilityCancel = 0x355405f2;
constexpr uint32_t kMsgAbilityChargeAvailable = 0x7fb10977;
constexpr uint32_t kMsgAbilityChargeUnavailable = 0x95930a5a;
constexpr uint32_t kMsgAbilityChargeChanged = 0x43dc06cc;
constexpr uint32_t kMsgAbilityMaxCharge = 0x4aa0071c;
constexpr uint32_t kMsgAbilityZeroCharge = 0x536b0796;
constexpr uint32_t kMsgEnterVisibilityVolume = 0x7a1f097c;
constexpr uint32_t kMsgLeaveVisibilityVolume = 0x78d9096b;
constexpr uint32_t kMsgTeamSet = 0x156b0391;

// Event arguments travel as one 64-bit word. For a pointer the word holds only the address, so
// what it points to has to outlive the raise.
uint64_t wordOf(const void* pointer) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)); }

// The record onAbilityAimAt carries: the aim key's 8 and 4 bytes, the
// sender, whether the target is kept.
struct AimAtRecord {
    uint64_t mKeyLow;
    uint32_t mKeyHigh;
    uint64_t mSender;
    uint8_t mbKeepTarget;
};

// Relays whose event argument is the message's first argument.
template <uint32_t Event>
void relayArgument(Component* component, uint32_t hash, ...)
{
    // Reading a variadic argument that was not sent is undefined, so a message without a pointer
    // as its first argument belongs to relayPlain.
    va_list arguments;
    va_start(arguments, hash);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    static_cast<CBuffSet*>(component)->raiseOnAll(Event, wordOf(argument));
}

// Relays without an argument.
template <uint32_t Event>
void relayPlain(Component* component, uint32_t, ...)
{
    static_cast<CBuffSet*>(component)->raiseOnAll(Event, 0);
}

void relayAimAt(Component* component, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    const auto* key = va_arg(arguments, const uint8_t*);
    Component* sender = va_arg(arguments, Component*);
    // A bool or small integer is promoted to int when passed through "...", so it has to be read
    // back as int.
    const int keepTarget = va_arg(arguments, int);
    va_end(arguments);
    // Lives on this stack frame and is raised by address: a handler may read it during the raise
    // but must not keep the pointer. Zeroed first, so a null key leaves all 12 key bytes 0.
    AimAtRecord record{};
    if (key) {
        // Copied bytewise because the key comes as a plain byte pointer, which promises no
        // alignment for an 8-byte read.
        std::memcpy(&record.mKeyLow, key, sizeof(record.mKeyLow));
        std::memcpy(&record.mKeyHigh, key + 8, sizeof(record.mKeyHigh));
    }
    record.mSender = wordOf(sender);
    record.mbKeepTarget = keepTarget != 0;
    static_cast<CBuffSet*>(component)->raiseOnAll(BuffEvents::kOnAbilityAimAt, wordOf(&record));
}

// The subscriber is the pointer the constructor gave to subscribe.
CBuffSet* setOf(void* subscriber) { return static_cast<CBuffSet*>(subscriber); }

// Answers 0 for a set without an actor; the callers take 0 as "matches nobody".
uint64_t actorIdOf(CBuffSet* set)
{
    CActor* actor = findActor(set);
    return actor ? getWorldId(actor) : 0;
}

// The peer's actor arrives as the second argument (the first is its uuid).
void onPrePlayerLeave(void* subscriber, const char*, const uint64_t* actorId, uint8_t)
{
    CBuffSet* set = setOf(subscriber);
    const uint64_t own = actorIdOf(set);
    // The bus calls every subscribed set, so each one filters for its own actor. The own != 0 test
    // keeps a set without an actor from matching an id that is 0 after masking.
    if (actorId && own != 0 && (*actorId & kWorldIdMask) == own)
        set->raiseOnAll(BuffEvents::kOnPrePlayerLeave, 0);
}

// Not filtered by actor, unlike the two peer events: each set relays it, and the buffs get the
// player's actor as the argument.
void onLocalPlayerTeamSet(void* subscriber, CActor* actor, int32_t)
{
    setOf(subscriber)->raiseOnAll(BuffEvents::kOnLocalPlayerTeamSet, wordOf(actor));
}

void onPeerInfoChanged(void* subscriber, PeerInfo* peer)
{
    CBuffSet* set = setOf(subscriber);
    const uint64_t own = actorIdOf(set);
    // Same filter as onPrePlayerLeave, on the actor id stored in the peer's record. The buffs get
    // no argument, only the notice.
    if (peer && own != 0 && (peer->mActor & kWorldIdMask) == own)
        set->raiseOnAll(BuffEvents::kOnPeerInfoChanged, 0);
}

// Whether the buff is active and carries the tag, read from its one world
// row (a buff without a row reads as active with tag 0, as isActive and
// getSlotTag answer it): the searches ask this of every buff of a set.
bool activeWithTag(const CBuff* buff, uint32_t tag)
{
    const GameplayWorld* world = getGameplayWorld();
    const int32_t row = world ? world->worldSlotOf(buff) : -1;
    if (row < 0)
        return tag == 0;
    // A row byte of 0 stands for a buff that has not ended. Both values come from the same row, so
    // one slot lookup serves both tests.
    return world->mpBytes[row] == 0 && world->mpTags[row] == tag;
}

bool matches(const CBuff* buff, uint32_t tag, uint64_t instigatorId)
{
    // An instigator of 0 switches the filter off. Otherwise the ids are compared whole, without
    // masking, so the caller must pass the id in the form the buff stored.
    return activeWithTag(buff, tag) && (instigatorId == 0 || buff->mInstigatorId == instigatorId);
}

} // namespace

void CBuffSet::registerHandlers(ComponentRegistry& registry)
{
    registry.setHandler(4, &CBuffSet::update, false);
    // The event is a template argument, so each message gets its own function and needs no lookup
    // when it arrives. The aim message has a relay of its own because its three arguments must be
    // packed into one record.
    registry.addMessageHandler(kMsgAbilityActivate, &relayArgument<BuffEvents::kOnAbilityActivate>);
    registry.addMessageHandler(kMsgAbilityFinished, &relayArgument<BuffEvents::kOnAbilityFinished>);
    registry.addMessageHandler(kMsgAbilityCancel, &relayArgument<BuffEvents::kOnAbilityCancel>);
    registry.addMessageHandler(kMsgAbilityChargeAvailable, &relayArgument<BuffEvents::kOnAbilityChargeAvailable>);
    registry.addMessageHandler(kMsgAbilityChargeUnavailable,
                               &relayArgument<BuffEvents::kOnAbilityChargeUnavailable>);
    registry.addMessageHandler(kMsgAbilityChargeChanged, &relayArgument<BuffEvents::kOnAbilityChargeChanged>);
    registry.addMessageHandler(kMsgAbilityMaxCharge, &relayArgument<BuffEvents::kOnAbilityMaxCharge>);
    registry.addMessageHandler(kMsgAbilityZeroCharge, &relayArgument<BuffEvents::kOnAbilityZeroCharge>);
    registry.addMessageHandler(CAbility::kMsgAbilityChargeGained, &relayArgument<BuffEvents::kOnAbilityChargeGained>);
    registry.addMessageHandler(CAimHandler::kMsgAbilityAimAt, &relayAimAt);
    registry.addMessageHandler(CAimHandler::kMsgAimCancel, &relayPlain<BuffEvents::kOnAimCancel>);
    registry.addMessageHandler(kMsgEnterVisibilityVolume, &relayPlain<BuffEvents::kOnEnterVisibilityVolume>);
    registry.addMessageHandler(kMsgLeaveVisibilityVolume, &relayPlain<BuffEvents::kOnLeaveVisibilityVolume>);
    registry.addMessageHandler(kMsgTeamSet, &relayPlain<BuffEvents::kOnTeamSet>);
}

CBuffSet::CBuffSet()
{
    // The bus keeps the raw `this`, which is why the destructor has to unsubscribe.
    Kiv::Base::EventBus& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(this, BuffGameEvents::kOnPrePlayerLeave, &onPrePlayerLeave, 0, "CBuffSet", "onPrePlayerLeave");
    bus.subscribe(this, BuffGameEvents::kOnLocalPlayerTeamSet, &onLocalPlayerTeamSet, 0, "CBuffSet",
                  "onLocalPlayerTeamSet");
    bus.subscribe(this, BuffGameEvents::kOnPeerInfoChanged, &onPeerInfoChanged, 0, "CBuffSet", "onPeerInfoChanged");
}

CBuffSet::~CBuffSet()
{
    // Done first, so no bus event can reach the set while its list is taken apart.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    for (CBuff* buff = mpFirst; buff;) {
        CBuff* next = buff->mpNext;
        buff->mpNext = nullptr;
        buff->mpPrev = nullptr;
        // With mpSet cleared, a later unlinkBuff of this buff returns at once and leaves its
        // neighbours' links alone.
        buff->mpSet = nullptr;
        buff = next;
    }
    mpFirst = mpLast = nullptr;
    mCount = 0;
    mEventBits = 0;
}

void CBuffSet::update(Component* component)
{
    auto* set = static_cast<CBuffSet*>(component);
    for (CBuff* buff = set->mpFirst; buff;) {
        // Read before the unlink, which clears the buff's links, and before the destroy.
        CBuff* next = buff->mpNext;
        if (!buff->isActive()) {
            // Unlinked before it is destroyed, so count, event bits and lookups no longer include
            // the buff while it goes away.
            set->unlinkBuff(buff);
            buff->destroy(0);
        }
        buff = next;
    }
}

CBuff* CBuffSet::applyBuff(bool& created, const BuffApplyArgs& args, uint64_t* endedId)
{
    created = false;
    if (endedId)
        *endedId = 0;
    const BuffDescriptor* descriptor = args.mpDescriptor;
    if (!descriptor)
        return nullptr;
    // A null or empty name gives tag 0, the same mapping hasBuffNamed uses, so a buff applied
    // under a name is found again by that name.
    const uint32_t tag = descriptor->mpName && *descriptor->mpName ? Kiv::Base::hashFnv1a(descriptor->mpName) : 0;
    // Mode 2 skips the search, so several buffs with the same tag can be active side by side.
    if (descriptor->mStackingMode != 2) {
        const uint64_t instigator = descriptor->mStackingMode == 1 ? args.mInstigatorId : 0;
        for (CBuff* buff = mpFirst; buff; buff = buff->mpNext) {
            if (!activeWithTag(buff, tag))
                continue;
            // Here an instigator of 0 is an ordinary value and not "any" as in the lookups: a mode
            // 1 apply without an instigator reapplies only a buff that has none either.
            if (descriptor->mStackingMode == 1 && buff->mInstigatorId != instigator)
                continue;
            // A replicated apply under another world id: the authority made
            // a new buff because its own copy of this one had ended, an end
            // this copy has not yet come to by its own clock. It ends here
            // too, and the new buff is made under the authority's id.
            if (args.mWorldId != 0 && getWorldId(buff) != (args.mWorldId & kWorldIdMask)) {
                // An ended buff stays linked until the set's next update
                // sweeps it, so the walk goes on from its next link.
                buff->end();
                // The walk may still meet the buff under the given id. With matching buffs 7 and 9
                // listed and an apply for id 9, 7 is ended and 9 reapplied; with only 7 listed,
                // the loop runs out and a new buff is made.
                continue;
            }
            buff->reapply(args.mInstigatorId, args.mStacks, args.mIntParam1, args.mIntParam2, args.mIntParam3,
                          args.mIntParam4, args.mDuration, args.mFloatParam1, args.mFloatParam2, args.mFloatParam3);
            // The reapply itself can end the buff. No replacement is made then: the caller gets
            // null, and the id through endedId.
            if (buff->isActive())
                return buff;
            if (endedId)
                *endedId = getWorldId(buff);
            return nullptr;
        }
    }
    // Reached only when nothing was reapplied. Stacks of -1 therefore do reach an existing buff
    // through reapply above, but never make a new one; 0 stacks make one only if the descriptor
    // does not remove at zero.
    if (args.mStacks < 0 || (args.mStacks == 0 && descriptor->mbRemoveAtZero))
        return nullptr;

    BuffApplication application;
    application.mSourceActorId = args.mInstigatorId;
    application.mpDefinition = descriptor;
    application.mDefinitionKey = args.mDataKey;
    application.mInitialStacks = args.mStacks;
    application.mDuration = args.mDuration;
    application.mFloats[0] = args.mFloatParam1;
    application.mFloats[1] = args.mFloatParam2;
    application.mFloats[2] = args.mFloatParam3;
    // The signed parameters keep their bits when stored as unsigned words: -1 becomes 0xffffffff.
    application.mWords[0] = static_cast<uint32_t>(args.mIntParam1);
    application.mWords[1] = static_cast<uint32_t>(args.mIntParam2);
    application.mWords[2] = static_cast<uint32_t>(args.mIntParam3);
    application.mWords[3] = static_cast<uint32_t>(args.mIntParam4);
    application.mUserValue = args.mUserValue;
    application.mUserValue2 = args.mUserValue2;
    application.mWorldId = args.mWorldId;
    // Made, linked at the tail of the list and built by its definition.
    CBuff* buff = applyBuffByName(this, descriptor->mpName, application);
    if (!buff)
        return nullptr;
    // Started only after it was linked, so code that runs from start can already find the buff in
    // this set.
    buff->start();

    // Older buffs first, the new one last; buffs the handlers add are left.
    for (CBuff* other = mpFirst; other;) {
        // The walk stops at the new buff and not at mpLast, because start may already have linked
        // more behind it. With A, B, new, C in the list, the event goes to A, B and new.
        CBuff* next = other == buff ? nullptr : other->mpNext;
        other->raiseEvent(BuffEvents::kOnReceiveBuff, wordOf(buff), true);
        other = next;
    }
    // An instigator that can no longer be found is passed over. If the instigator is the actor of
    // this set, the same buffs get this event after onReceiveBuff.
    if (CActor* instigator = args.mInstigatorId ? findByWorldId<CActor>(args.mInstigatorId) : nullptr) {
        if (CBuffSet* theirs = findChild<CBuffSet>(instigator))
            theirs->raiseOnAll(BuffEvents::kOnBuffAppliedByInstigator, wordOf(buff));
    }
    created = true;
    return buff;
}

void CBuffSet::appendBuff(CBuff* buff)
{
    // A buff that already sits in a set is left where it is; linking it twice would break the
    // links of the list it is in.
    if (!buff || buff->mpSet)
        return;
    buff->mpSet = this;
    buff->mpPrev = mpLast;
    buff->mpNext = nullptr;
    if (mpLast)
        mpLast->mpNext = buff;
    else
        mpFirst = buff;
    mpLast = buff;
    ++mCount;
    // Adding a buff can only add bits, so merging is enough here, while taking one out needs the
    // rebuild in unlinkBuff.
    mEventBits |= buff->mEventBits;
}

void CBuffSet::unlinkBuff(CBuff* buff)
{
    // Makes a second unlink harmless: update unlinks a buff before destroying it, and the buff's
    // destructor asks again.
    if (!buff || buff->mpSet != this)
        return;
    if (buff->mpPrev)
        buff->mpPrev->mpNext = buff->mpNext;
    else
        mpFirst = buff->mpNext;
    if (buff->mpNext)
        buff->mpNext->mpPrev = buff->mpPrev;
    else
        mpLast = buff->mpPrev;
    buff->mpNext = buff->mpPrev = nullptr;
    buff->mpSet = nullptr;
    --mCount;
    // Bits cannot just be subtracted, since another buff may need the same one. If buffs with bits
    // 011 and 110 are listed and the first goes, the middle bit has to stay; or-ing the rest gives
    // 110.
    mEventBits = 0;
    for (const CBuff* listed = mpFirst; listed; listed = listed->mpNext)
        mEventBits |= listed->mEventBits;
}

CBuff* CBuffSet::findByTag(uint32_t tag, uint64_t instigatorId) const
{
    // New buffs are linked at the tail, so the first match is the oldest.
    for (CBuff* buff = mpFirst; buff; buff = buff->mpNext) {
        if (matches(buff, tag, instigatorId))
            return buff;
    }
    return nullptr;
}

uint32_t CBuffSet::collectByTag(uint32_t tag, uint64_t instigatorId, std::vector<CBuff*>& out,
                                uint32_t maximum) const
{
    out.clear();
    for (CBuff* buff = mpFirst; buff && out.size() < maximum; buff = buff->mpNext) {
        if (matches(buff, tag, instigatorId))
            out.push_back(buff);
    }
    return static_cast<uint32_t>(out.size());
}

uint32_t CBuffSet::collectNetIds(uint32_t tag, uint64_t instigatorId, uint64_t* out, uint32_t maximum) const
{
    uint32_t count = 0;
    for (CBuff* buff = mpFirst; buff && count < maximum; buff = buff->mpNext) {
        if (matches(buff, tag, instigatorId))
            out[count++] = getWorldId(buff);
    }
    // The caller's array must hold `maximum` entries, as the whole range is written. With a
    // maximum of 4 and matches 5 and 9, it ends as 5, 9, 0, 0 and the answer is 2.
    for (uint32_t i = count; i < maximum; ++i)
        out[i] = 0;
    return count;
}

uint64_t CBuffSet::getNetId(uint32_t tag, uint64_t instigatorId) const
{
    const CBuff* buff = findByTag(tag, instigatorId);
    return buff ? getWorldId(buff) : 0;
}

bool CBuffSet::hasBuff(uint32_t tag, uint64_t* outId) const { return hasBuffFrom(tag, 0, outId); }

bool CBuffSet::hasBuffFrom(uint32_t tag, uint64_t instigatorId, uint64_t* outId) const
{
    CBuff* buff = findByTag(tag, instigatorId);
    // Written on a miss too, so an old value in the caller's variable does not survive.
    if (outId)
        *outId = buff ? getWorldId(buff) : 0;
    return buff != nullptr;
}

bool CBuffSet::hasBuffNamed(const char* name) const
{
    return hasBuff(name && *name ? Kiv::Base::hashFnv1a(name) : 0);
}

uint32_t CBuffSet::getStacks(uint32_t tag) const
{
    // Only the oldest match counts: when several buffs share the tag, their stacks are not added
    // up.
    const CBuff* buff = findByTag(tag, 0);
    return buff ? buff->getStackCount() : 0;
}

CBuff* CBuffSet::findByNetId(uint64_t id) const
{
    // An id of 0 names no buff; without this test it would match a buff whose own world id is 0.
    if ((id & kWorldIdMask) == 0)
        return nullptr;
    for (CBuff* buff = mpFirst; buff; buff = buff->mpNext) {
        if (getWorldId(buff) == (id & kWorldIdMask))
            return buff;
    }
    return nullptr;
}

bool CBuffSet::isActiveByNetId(uint64_t id) const
{
    const CBuff* buff = findByNetId(id);
    // findByNetId also answers ended buffs that wait for the sweep, hence the second test.
    return buff && buff->isActive();
}

uint32_t CBuffSet::getStacksByNetId(uint64_t id) const
{
    const CBuff* buff = findByNetId(id);
    return buff ? buff->getStackCount() : 0;
}

uint32_t CBuffSet::getMaxStacksByNetId(uint64_t id) const
{
    const CBuff* buff = findByNetId(id);
    return buff ? buff->getMaxStacks() : 0;
}

float CBuffSet::getRemainingByNetId(uint64_t id) const
{
    const CBuff* buff = findByNetId(id);
    return buff ? buff->getRemaining() : 0.0f;
}

uint64_t CBuffSet::getNetIdAt(uint32_t index) const
{
    uint32_t position = 0;
    // Walks from the head on each call, so listBuffs is cheaper for going through the whole set.
    // Positions shift when an earlier buff is unlinked.
    for (CBuff* buff = mpFirst; buff; buff = buff->mpNext, ++position) {
        if (position == index)
            return getWorldId(buff);
    }
    return 0;
}

std::vector<CBuff*> CBuffSet::listBuffs() const
{
    // A snapshot of raw pointers, ended buffs included. It owns nothing, and an entry is good only
    // until its buff is destroyed.
    std::vector<CBuff*> buffs;
    buffs.reserve(mCount);
    for (CBuff* buff = mpFirst; buff; buff = buff->mpNext)
        buffs.push_back(buff);
    return buffs;
}

void CBuffSet::removeStacksByNetId(uint64_t id, uint32_t count)
{
    if (CBuff* buff = findByNetId(id))
        buff->removeStacks(count);
}

void CBuffSet::cancelByTag(uint32_t tag)
{
    // Taken before the first cancel, so buffs that cancel handlers link behind it are not reached,
    // even with the same tag.
    CBuff* last = mpLast;
    for (CBuff* buff = mpFirst; buff;) {
        CBuff* next = buff == last ? nullptr : buff->mpNext;
        if (matches(buff, tag, 0))
            buff->cancel();
        buff = next;
    }
}

void CBuffSet::raiseOnAll(uint32_t eventHash, uint64_t argument)
{
    // No listed buff has a handler for the event, so none would run: most
    // custom events reach actors whose buffs do not listen.
    if (!(mEventBits & eventHashBit(eventHash)))
        return;
    // The end is fixed before the first raise: a buff that a handler links during the walk does
    // not hear this event. The next link is held across each raise, so handlers may end buffs,
    // which stay linked, but must not unlink the one that follows.
    CBuff* last = mpLast;
    for (CBuff* buff = mpFirst; buff;) {
        CBuff* next = buff == last ? nullptr : buff->mpNext;
        buff->raiseEvent(eventHash, argument, true);
        buff = next;
    }
}

} // namespace Kiv::Gameplay
