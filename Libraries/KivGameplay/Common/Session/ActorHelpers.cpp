/*
 * Collects the pooled actors that pass a query, and keeps a fixed table of this device's players
 * that answers questions of control, team and the right to send. A collection walks the CActor
 * pool's slot list once, rejects by pending-destroy bit and state flags, then applies the query's
 * other rules and an optional sorter. The player table is global state that holds actors weakly,
 * so each actor lookup resolves the handle again and a player whose actor is gone counts as having
 * none. The movement questions keep no state here and go to the actor's movement controller.
 */
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Components/SlotOrder.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ActorQuerySorter.h"
#include "KivGameplay/Common/World/PlainActorTest.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <functional>

namespace Kiv::Gameplay {

namespace {

// The actors of one collection and their slots, per thread: sized by the
// CActor pool's capacity, so they are allocated once and then reused.
class ActorBuffer {
public:
    ~ActorBuffer()
    {
        Kiv::Base::memFreeArray(mpActors);
        Kiv::Base::memFreeArray(mpSlots);
    }

    // Grows only, and does not carry the old contents over. Both new arrays must be there before
    // the old ones are freed, so a failed growth leaves the buffer with its former arrays and
    // capacity, and the two arrays always have room for the same number of entries.
    Component** reserve(uint32_t capacity)
    {
        if (capacity > mCapacity) {
            auto* actors = static_cast<Component**>(Kiv::Base::memAllocArray(sizeof(Component*) * size_t(capacity)));
            auto* slots = static_cast<uint16_t*>(Kiv::Base::memAllocArray(sizeof(uint16_t) * size_t(capacity)));
            if (!actors || !slots) {
                Kiv::Base::memFreeArray(actors);
                Kiv::Base::memFreeArray(slots);
                KIV_LOG(Kiv::Base::kLogError, "collectActorsMatching: no memory for %u actors", capacity);
                return nullptr;
            }
            Kiv::Base::memFreeArray(mpActors);
            Kiv::Base::memFreeArray(mpSlots);
            mpActors = actors;
            mpSlots = slots;
            mCapacity = capacity;
        }
        return mpActors;
    }
    uint16_t* slots() const { return mpSlots; }

private:
    Component** mpActors = nullptr;
    uint16_t* mpSlots = nullptr;
    uint32_t mCapacity = 0;
};

constexpr uint32_t kUuidSize = 64;
constexpr uint32_t kEventOnLocalPlayerSet = Kiv::Base::hashFnv1a("gameEvent_onLocalPlayerSet");

// The defaults are the cleared state that clearLocalPlayers restores.
struct LocalPlayerSlot {
    WeakHandle mActor;
    uint8_t mTeam = ActorHelpers::kNoTeam;
    char mUuid[kUuidSize] = {};
    uint32_t mPlayerId = 0;
    uint8_t mPlayerIndex = ActorHelpers::kNoPlayerIndex;
};

// The guard word stays ahead of the slots.
struct LocalPlayerTable {
    uint32_t mGuard = ActorHelpers::kLocalPlayerTableGuard;
    LocalPlayerSlot mSlots[ActorHelpers::kLocalPlayerSlots];
};

LocalPlayerTable gLocalPlayers;
uint8_t gCurrentPlayerIndex = ActorHelpers::kNoPlayerIndex;

// Functions that take a slot number from their caller come through here, where a bad number is
// logged and becomes null. Loops over the whole table index mSlots directly.
LocalPlayerSlot* slotAt(uint32_t slot)
{
    assert(gLocalPlayers.mGuard == ActorHelpers::kLocalPlayerTableGuard);
    if (slot >= ActorHelpers::kLocalPlayerSlots) {
        KIV_LOG(Kiv::Base::kLogError, "Inconsistency. Slot for local actor out of bounds");
        return nullptr;
    }
    return &gLocalPlayers.mSlots[slot];
}

// The pointer is good only until the actor is destroyed, so callers resolve the handle again
// instead of storing the result.
CActor* liveActor(LocalPlayerSlot& slot) { return componentAs<CActor>(slot.mActor.resolve()); }

// The pool an actor collection walks, and the state-flag rule.
struct PoolWalk {
    const uint16_t* mpList = nullptr;
    uint32_t mUsed = 0;
    // One bit per pool slot, 64 to a word: slot 130 is bit 2 of word 2.
    uint64_t* mpPending = nullptr;
    uint8_t* mpPool = nullptr;
    uint64_t mSize = 0;
    // Indexed by pool slot, already moved to the actor type's first row; slots from mRowCount on
    // read as flags 0.
    const uint64_t* mpFlagRows = nullptr;
    uint32_t mRowCount = 0;
    uint64_t mRequired = 0;
    uint64_t mForbidden = 0;
};

// The live actors of the used list whose state flags pass (and, when Whole,
// that pass the plain test of kind K), in list order, with their slots;
// notes whether the slots came ascending.
template <PlainActorTest::Kind K, bool Whole>
uint32_t walkPool(const PoolWalk& pool, const PlainActorTest& rules, CActor** candidates, uint16_t* slots,
                  bool& ascending)
{
    // Copies of the walk's own, which the stores below cannot touch: they
    // stay in registers.
    const PoolWalk walk = pool;
    const PlainActorTest plain = rules;
    uint32_t passed = 0;
    uint32_t previous = 0;
    bool rising = true;
    for (uint32_t i = 0; i < walk.mUsed; ++i) {
        const uint32_t slot = walk.mpList[i];
        // The relaxed load reads the word whole even if another thread changes it atomically
        // meanwhile, but it orders no other memory.
        if ((std::atomic_ref<uint64_t>(walk.mpPending[slot / 64]).load(std::memory_order_relaxed) >> (slot % 64)) &
            1)
            continue;
        const uint64_t flags = slot < walk.mRowCount ? walk.mpFlagRows[slot] : 0;
        // Every required bit must be set and no forbidden one. With required 6 and forbidden 1,
        // flags 14 pass, while 15 and 4 fail.
        if ((flags & walk.mRequired) != walk.mRequired || (flags & walk.mForbidden) != 0)
            continue;
        auto* actor = static_cast<CActor*>(reinterpret_cast<Component*>(walk.mpPool + slot * walk.mSize));
        if constexpr (Whole) {
            if (!plain.passesAs<K>(actor))
                continue;
        }
        // Compares with the last kept slot only, so rejected slots cannot spoil the order: a list
        // 3, 9, 5 in which 9 is rejected still counts as ascending.
        rising = rising && (passed == 0 || slot > previous);
        previous = slot;
        slots[passed] = uint16_t(slot);
        candidates[passed++] = actor;
    }
    ascending = rising;
    return passed;
}

} // namespace

uint32_t collectActorsMatching(const ActorQuery& filter, CActor** out, uint32_t maximum, ActorQuerySorter* arranger)
{
    if (!out || maximum == 0)
        return 0;
    const ComponentType* type = getComponentType(CActor::sTypeIndex);
    if (!type || !type->hasPool())
        return 0;
    // Each thread has its own, so workers can collect at the same time. A second collection
    // started on the same thread before this one has finished would write over the arrays.
    thread_local ActorBuffer buffer;
    Component** actors = buffer.reserve(type->capacity());
    if (!actors)
        return 0;

    // The actors' world flags by pool position: the row of a pooled actor
    // is its type's base row plus its slot.
    const GameplayWorld* world = getGameplayWorld();
    // Without tables or a base row for the type these stay empty and each actor's flags read as 0,
    // so a rule with required bits then passes no actor.
    const uint64_t* flagRows = nullptr;
    uint32_t rowCount = 0;
    if (world && world->hasTables() && type->hasWorldTables() && type->mTypeIndex < world->mBaseSlotCount &&
        world->mpBaseSlots[type->mTypeIndex] >= 0) {
        const uint32_t base = uint32_t(world->mpBaseSlots[type->mTypeIndex]);
        // Testing the base first keeps the unsigned subtraction below from wrapping. The rows are
        // cut at the end of the table: with 1000 world slots, base 900 and capacity 256, 100 rows
        // can be read.
        if (base < world->mSlotCount) {
            flagRows = world->mpFlagMasks + base;
            rowCount = std::min(world->mSlotCount - base, type->capacity());
        }
    }

    // One pass over the used part of the slot list: live actors (none
    // waiting for their destroy) whose state flags pass, in list order.
    PoolWalk walk;
    filter.stateFlagRule(walk.mRequired, walk.mForbidden);
    auto** candidates = reinterpret_cast<CActor**>(actors);
    uint16_t* slots = buffer.slots();
    // The clamp to capacity keeps the walk inside the buffer's arrays, which were reserved for
    // that many entries.
    walk.mUsed = std::min(type->used(), type->capacity());
    walk.mpList = type->mpSlotList + type->firstUsedPosition();
    walk.mpPending = type->mpPendingBits;
    walk.mpPool = type->mpPool;
    walk.mSize = type->mElementSize;
    walk.mpFlagRows = flagRows;
    walk.mRowCount = rowCount;
    // A plain query is tested whole in the same pass: its rules hold per
    // actor, so the matches of the walk are the matches of its candidates.
    // The usual shapes get a walk of their own.
    PlainActorTest plain;
    const bool whole = plain.prepare(filter);
    bool ascending = true;
    uint32_t passed = 0;
    if (!whole)
        passed = walkPool<PlainActorTest::kGeneral, false>(walk, plain, candidates, slots, ascending);
    else if (plain.kind() == PlainActorTest::kCircle)
        passed = walkPool<PlainActorTest::kCircle, true>(walk, plain, candidates, slots, ascending);
    else if (plain.kind() == PlainActorTest::kCircleBodies)
        passed = walkPool<PlainActorTest::kCircleBodies, true>(walk, plain, candidates, slots, ascending);
    else if (plain.kind() == PlainActorTest::kCapsule)
        passed = walkPool<PlainActorTest::kCapsule, true>(walk, plain, candidates, slots, ascending);
    else
        passed = walkPool<PlainActorTest::kGeneral, true>(walk, plain, candidates, slots, ascending);
    // The used part of the list is sorted lazily by the world frame; slot
    // order is address order within the pool, and sorting the kept ones
    // gives the order a sorted list would have kept.
    const bool unsorted = type->needsSort() && !ascending;
    if (unsorted && !whole) {
        // The rules hold per actor, whatever the order they are asked in:
        // the matches of every candidate, sorted, are the ones a sorted walk
        // would keep, and far fewer to sort than the candidates.
        const uint32_t kept = filter.keepMatching(candidates, passed, nullptr, passed);
        std::sort(candidates, candidates + kept, std::less<CActor*>());
        const uint32_t sorted = arranger ? ActorQuerySorter::apply(arranger, candidates, kept) : kept;
        // The sorter's count is held both to the matches it was given and to the room in out.
        const uint32_t count = std::min(std::min(sorted, kept), maximum);
        std::copy(candidates, candidates + count, out);
        return count;
    }
    // Only whole walks can still be unsorted here. They need slot order before the cut: matches in
    // slots 7, 2 and 5 with maximum 2 must give those in 2 and 5.
    if (unsorted)
        placeBySlot(*type, slots, passed, candidates);
    if (whole) {
        if (!arranger) {
            const uint32_t count = std::min(passed, maximum);
            std::copy(candidates, candidates + count, out);
            return count;
        }
        const uint32_t sorted = ActorQuerySorter::apply(arranger, candidates, passed);
        const uint32_t count = std::min(std::min(sorted, passed), maximum);
        std::copy(candidates, candidates + count, out);
        return count;
    }
    // Without a sorter the query writes straight to out, within maximum. A sorter needs every
    // match first, since the one it puts in front may come last in the pool.
    if (!arranger)
        return filter.keepMatching(candidates, passed, out, maximum);
    const uint32_t kept = filter.keepMatching(candidates, passed, nullptr, passed);

    auto** matches = reinterpret_cast<CActor**>(actors);
    const uint32_t sorted = ActorQuerySorter::apply(arranger, matches, kept);
    const uint32_t count = std::min(std::min(sorted, kept), maximum);
    std::copy(matches, matches + count, out);
    return count;
}

CActor* findActorByGuid(uint64_t guid) { return findByWorldId<CActor>(guid); }

CBuffSet* findBuffSet(Component* actor) { return actor ? findChild<CBuffSet>(actor) : nullptr; }

Kiv::Math::Vector3 getAttributeVector(Component* actor, uint32_t attribute)
{
    const CAttributeSet* set = actor ? findChild<CAttributeSet>(actor) : nullptr;
    if (!set)
        return Kiv::Math::Vector3::kZero;
    // Starts from zeros, so whatever getValue leaves unwritten stays 0; the value is returned, the
    // other two arrive through the pointers.
    Kiv::Math::Vector3 result{0.0f, 0.0f, 0.0f};
    result.x = set->mAttributes.getValue(attribute, &result.y, &result.z);
    return result;
}

namespace ActorHelpers {

// Replaces only the handle and the player index; a team, UUID or id set earlier stays with the
// slot.
void setLocalPlayerActor(CActor* actor, uint32_t slot, uint8_t playerIndex)
{
    LocalPlayerSlot* entry = slotAt(slot);
    if (!entry)
        return;
    entry->mActor.set(actor);
    // The slot number stands in for index 255: slot 2 given 255 serves player index 2.
    entry->mPlayerIndex = playerIndex == kNoPlayerIndex ? static_cast<uint8_t>(slot) : playerIndex;
    // Published last, so a subscriber that reads the table during the event finds the new entry. A
    // null actor is published too.
    Kiv::Base::gGameEventBus.publish(kEventOnLocalPlayerSet, actor);
}

void setLocalPlayerTeam(uint32_t slot, uint8_t team)
{
    if (LocalPlayerSlot* entry = slotAt(slot))
        entry->mTeam = team;
}

void setLocalPlayerUuid(uint32_t slot, const char* uuid)
{
    // A null pointer empties the stored UUID.
    if (LocalPlayerSlot* entry = slotAt(slot))
        Kiv::Base::strCopy(entry->mUuid, sizeof(entry->mUuid), uuid ? uuid : "");
}

void setLocalPlayerId(uint32_t slot, uint32_t playerId)
{
    if (LocalPlayerSlot* entry = slotAt(slot))
        entry->mPlayerId = playerId;
}

std::string getLocalPlayerUuid(uint32_t slot)
{
    const LocalPlayerSlot* entry = slotAt(slot);
    return entry ? std::string(entry->mUuid) : std::string();
}

uint32_t getLocalPlayerId(uint32_t slot)
{
    const LocalPlayerSlot* entry = slotAt(slot);
    return entry ? entry->mPlayerId : 0;
}

void clearLocalPlayers()
{
    // Assigning a fresh table also rewrites the guard word that slotAt asserts. Unlike
    // setLocalPlayerActor, this publishes no event.
    gLocalPlayers = LocalPlayerTable{};
    gCurrentPlayerIndex = kNoPlayerIndex;
}

CActor* getLocalPlayerActor(uint32_t slot, bool warn)
{
    LocalPlayerSlot* entry = slotAt(slot);
    if (!entry)
        return nullptr;
    CActor* actor = liveActor(*entry);
    if (!actor && warn)
        KIV_LOG(Kiv::Base::kLogError, "[getLocalPlayerActor] Inconsistency. Actor is null. slot:%d uuid:%s",
                static_cast<int>(slot), entry->mUuid);
    return actor;
}

CActor* getLocalPlayerActorByIndex(uint8_t playerIndex, bool warn)
{
    // 128 goes to slot 0 whatever index that slot stores.
    if (playerIndex == kFirstSlotPlayerIndex)
        return getLocalPlayerActor(0, warn);
    // This also turns away 255, which would otherwise match slots whose index is unset.
    if (playerIndex > 7 && playerIndex != kAnyPlayerIndex)
        return nullptr;
    for (LocalPlayerSlot& entry : gLocalPlayers.mSlots) {
        // A slot marked 254 answers for each index, and the lowest slot wins: with slot 0 at 254
        // and slot 2 at 3, asking for 3 gives slot 0's actor while it lives. Asking for 254 itself
        // finds only slots marked 254.
        if (entry.mPlayerIndex != kAnyPlayerIndex && entry.mPlayerIndex != playerIndex)
            continue;
        if (CActor* actor = liveActor(entry))
            return actor;
    }
    return nullptr;
}

CActor* getLocalPlayerActorForInput(uint32_t inputSource, bool warn)
{
    constexpr uint32_t kFirstPlayerInput = 5;
    constexpr uint32_t kLastPlayerInput = 12;
    // Source 7, for example, gives player index 2. A source in this range never falls back to slot
    // 0 when its player has no actor.
    if (inputSource >= kFirstPlayerInput && inputSource <= kLastPlayerInput)
        return getLocalPlayerActorByIndex(static_cast<uint8_t>(inputSource - kFirstPlayerInput), warn);
    // When the current player has no live actor, control falls through to slot 0, so the caller's
    // warn is passed on only with that last lookup.
    if (gCurrentPlayerIndex != kNoPlayerIndex) {
        if (CActor* actor = getLocalPlayerActor(getSlotOfPlayerIndex(gCurrentPlayerIndex), false))
            return actor;
    }
    return getLocalPlayerActor(0, warn);
}

uint8_t getLocalSlotOfActor(const CActor* actor)
{
    // An empty slot resolves to null, so without this test a null actor would match the first
    // empty slot.
    if (!actor)
        return kNoSlot;
    for (uint32_t slot = 0; slot < kLocalPlayerSlots; ++slot) {
        if (liveActor(gLocalPlayers.mSlots[slot]) == actor)
            return static_cast<uint8_t>(slot);
    }
    return kNoSlot;
}

uint8_t getLocalPlayerIndexOfActor(const CActor* actor)
{
    const uint8_t slot = getLocalSlotOfActor(actor);
    // The no-slot answer is 255 and must be caught before it indexes the four slots.
    return slot == kNoSlot ? kNoPlayerIndex : gLocalPlayers.mSlots[slot].mPlayerIndex;
}

// Matches the stored index exactly: 254 is no wildcard here, unlike in getLocalPlayerActorByIndex.
// A slot whose actor is gone is passed over, so a later slot with the same index can still answer.
uint8_t getSlotOfPlayerIndex(uint8_t playerIndex)
{
    for (uint32_t slot = 0; slot < kLocalPlayerSlots; ++slot) {
        LocalPlayerSlot& entry = gLocalPlayers.mSlots[slot];
        if (entry.mPlayerIndex == playerIndex && liveActor(entry))
            return static_cast<uint8_t>(slot);
    }
    return kNoSlot;
}

bool isLocalPlayerActor(const CActor* actor) { return getLocalSlotOfActor(actor) != kNoSlot; }

bool isLocallyControlled(uint64_t worldId)
{
    // Both sides are masked, so ids that differ only in bits outside the mask count as the same
    // actor. An id that is 0 after masking names no one.
    const uint64_t id = worldId & kWorldIdMask;
    if (id == 0)
        return false;
    for (LocalPlayerSlot& entry : gLocalPlayers.mSlots) {
        const CActor* actor = liveActor(entry);
        if (actor && (getWorldId(actor) & kWorldIdMask) == id)
            return true;
    }
    return false;
}

bool isLocallyControlled(const Component* component)
{
    return component && isLocallyControlled(getWorldId(component));
}

// Only a process that is a client and not also a server gets as far as asking the player table.
bool maySendFor(uint64_t worldId) { return !isClient() || isServer() || isLocallyControlled(worldId); }

bool maySendForBuff(uint64_t buffWorldId, uint64_t bearerWorldId)
{
    if (!isClient() || isServer())
        return true;
    // While the buff exists its instigator decides, not its bearer: a buff a local player put on
    // an enemy is sent, one an enemy put on a local player is not. With id 0 or a buff that is
    // gone, the bearer decides.
    const CBuff* buff = buffWorldId ? findByWorldId<CBuff>(buffWorldId) : nullptr;
    return buff ? isLocallyControlled(buff->getInstigatorId()) : isLocallyControlled(bearerWorldId);
}

bool maySendForAuthority(uint64_t authorityWorldId, uint64_t actorWorldId)
{
    // An actor's authority goes by that actor; a buff's, or none, as for buffs.
    const uint64_t authority = authorityWorldId & kWorldIdMask;
    // The buff lookup comes first, so an authority that resolves to a CBuff is never taken for an
    // actor. One that resolves to neither reaches maySendForBuff, finds no buff there either and
    // is decided by actorWorldId.
    const bool byActor = authority != 0 && !findByWorldId<CBuff>(authority) && findByWorldId<CActor>(authority);
    return byActor ? maySendFor(authority) : maySendForBuff(authority, actorWorldId);
}

// Looks at slot 0 alone, so it can be false while localPlayerCount is above 0.
bool hasLocalPlayerActor() { return liveActor(gLocalPlayers.mSlots[0]) != nullptr; }

uint32_t localPlayerCount()
{
    uint32_t count = 0;
    for (LocalPlayerSlot& entry : gLocalPlayers.mSlots)
        count += liveActor(entry) ? 1 : 0;
    return count;
}

uint8_t getLocalTeam()
{
    LocalPlayerSlot& first = gLocalPlayers.mSlots[0];
    const CActor* actor = liveActor(first);
    return actor ? static_cast<uint8_t>(actor->getTeam()) : first.mTeam;
}

// getLocalTeam can itself answer 255, so without the first test having no team would count as
// being on the local team.
bool isLocalTeam(uint8_t team) { return team != kNoTeam && team == getLocalTeam(); }

bool isActorOfLocalTeam(const CActor* actor) { return actor && isLocalTeam(static_cast<uint8_t>(actor->getTeam())); }

// The cast comes before the comparison, so a team of -1 would read as 255 and count as none.
bool hasTeam(const CActor* actor) { return actor && static_cast<uint8_t>(actor->getTeam()) != kNoTeam; }

bool isTeamZero(const CActor* actor) { return actor && actor->getTeam() == 0; }

void setCurrentPlayerIndex(uint8_t playerIndex) { gCurrentPlayerIndex = playerIndex; }

uint8_t getCurrentPlayerIndex() { return gCurrentPlayerIndex; }

bool isMoving(Component* actor)
{
    const MovementController* controller = actor ? findMovementController(actor) : nullptr;
    return controller && controller->isMoving();
}

int32_t isMoveInProgress(Component* actor)
{
    MovementController* controller = actor ? findMovementController(actor) : nullptr;
    return controller && controller->hasMovingOrder() ? 1 : 0;
}

bool isMovementTimerRunning(Component* actor)
{
    MovementController* controller = actor ? findMovementController(actor) : nullptr;
    return controller && controller->mSuspendCount > 0;
}

float getMoveSpeed(Component* actor)
{
    MovementController* controller = actor ? findMovementController(actor) : nullptr;
    return controller ? controller->getSpeed() : 0.0f;
}

float getMaxMoveSpeed(Component* actor) { return getMoveSpeed(actor); }

Kiv::Math::Vector3 getVelocity(Component* actor)
{
    MovementController* controller = actor ? findMovementController(actor) : nullptr;
    // getMoveSpeed reports the speed without asking whether a move runs. A velocity has to ask, or
    // a standing actor could seem to drift along its facing.
    if (!controller || !controller->isMoving())
        return Kiv::Math::Vector3::kZero;
    const Kiv::Math::Vector3& facing = controller->getFacing();
    const float speed = controller->getSpeed();
    // A facing of (0.6, 0, 0.8) at speed 5 gives (3, 0, 4). The result is as long as the speed
    // only when the facing has length 1.
    return {facing.x * speed, facing.y * speed, facing.z * speed};
}

Kiv::Math::Vector2 reachablePoint(CActor* actor, const Kiv::Math::Vector3& point, float step)
{
    if (!actor)
        return Kiv::Math::Vector2::kZero;
    // The height is dropped, and the world z becomes the second component of the result.
    const Kiv::Math::Vector3 reached = findPointTowardActor(actor, point, step);
    return {reached.x, reached.z};
}

} // namespace ActorHelpers

} // namespace Kiv::Gameplay
