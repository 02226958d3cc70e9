/*
 * Translates between components, world slots and world ids for the current world. A component's
 * row follows from its address in the pool plus the base of its type, and the way back uses the
 * type bits of the id stored in the row. Ids come from an atomic counter in the world. A shared
 * hint table shortens the search from id to row, but its entries are checked against the rows and
 * ignored for good once ids may repeat.
 */
#include "KivBase/Components/GameplayWorld.h"

#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"

#include <atomic>

namespace Kiv::Gameplay {

namespace {

GameplayWorld* gWorld = nullptr;
// Only ever set to true, and it stays so when another world is installed.
std::atomic<bool> gIdsMayRepeat{false};

} // namespace

GameplayWorld* getGameplayWorld() { return gWorld; }

void setGameplayWorld(GameplayWorld* world) { gWorld = world; }

// With base 10, the instance in pool slot 3 has world slot 13. Every failed check gives -1, so
// callers must test the sign before indexing a table.
int32_t GameplayWorld::worldSlotOf(const Component* component) const
{
    // The type read inline: every world-table access of a component asks.
    const ComponentType* type = component ? component->type() : nullptr;
    if (!type || !type->hasWorldTables() || type->mTypeIndex >= mBaseSlotCount || !hasTables())
        return -1;
    const int32_t base = mpBaseSlots[type->mTypeIndex];
    if (base < 0)
        return -1;
    const uint32_t slot = type->slotOf(component);
    // A pointer from outside the pool can divide to a slot past the capacity, which would land in
    // another type's rows.
    if (slot >= type->capacity() || uint32_t(base) + slot >= mSlotCount)
        return -1;
    return base + int32_t(slot);
}

Component* GameplayWorld::instanceAt(uint32_t worldSlot) const
{
    if (!hasTables() || worldSlot >= mSlotCount)
        return nullptr;
    const uint64_t id = mpIds[worldSlot];
    if (!isLiveWorldId(id))
        return nullptr;
    const uint32_t typeIndex = uint32_t(id >> kWorldIdTypeShift);
    const ComponentType* type = getComponentType(typeIndex);
    if (!type || !type->mpPool || typeIndex >= mBaseSlotCount || mpBaseSlots[typeIndex] < 0)
        return nullptr;
    const uint32_t base = uint32_t(mpBaseSlots[typeIndex]);
    // The type named by the id must also own this row. With base 10 and capacity 20 only rows 10
    // to 29 pass, and row 13 gives pool slot 3.
    if (worldSlot < base || worldSlot - base >= type->capacity())
        return nullptr;
    return type->instanceAt(worldSlot - base);
}

// fetch_add answers the value before the addition, hence the + 1. Two threads arriving at counter
// 5 get 6 and 7, so components built in parallel do not share an id.
uint64_t takeWorldId(GameplayWorld* world)
{
    return std::atomic_ref<uint64_t>(world->mNextId).fetch_add(1) + 1;
}

void setWorldId(GameplayWorld* world, uint32_t worldSlot, uint64_t id)
{
    if (!world || !world->mpIds || worldSlot >= world->mSlotCount)
        return;
    // An id from outside may equal one already held, so the flag is raised before the write and
    // knownWorldSlot answers -1 from then on.
    gIdsMayRepeat.store(true, std::memory_order_relaxed);
    uint64_t& entry = world->mpIds[worldSlot];
    entry = (entry & ~kWorldIdMask) | (id & kWorldIdMask);
}

void recordWorldParent(const Component* component, Component* parent)
{
    GameplayWorld* world = gWorld;
    if (!world)
        return;
    const int32_t slot = world->worldSlotOf(component);
    if (slot >= 0)
        world->mpParents[slot] = parent;
}

void setNextWorldId(uint64_t value)
{
    if (GameplayWorld* world = gWorld) {
        std::atomic_ref<uint64_t> next(world->mNextId);
        // Going back from 500 to 100 would hand out 101 onwards again; an equal or higher value
        // repeats nothing.
        if (value < next.load())
            gIdsMayRepeat.store(true, std::memory_order_relaxed);
        next.store(value);
    }
}

bool worldIdsMayRepeat() { return gIdsMayRepeat.load(std::memory_order_relaxed); }

namespace {

// One entry per hash of the id word (type bits and id); a later id of the
// same hash takes the entry over. Entries are only hints: every answer is
// checked against the world tables.
struct SlotHint {
    // The two fields are stored separately, so a reader may pair the id of one write with the slot
    // of another. That is why knownWorldSlot reads the row again.
    std::atomic<uint64_t> mIdWord{0};
    std::atomic<uint32_t> mSlot{0};
};
constexpr uint32_t kSlotHints = 8192;
SlotHint gSlotHints[kSlotHints];

// The shift leaves 13 bits, matching the 8192 entries; the remainder keeps the index in range if
// the count is made smaller.
SlotHint& hintFor(uint64_t idWord)
{
    const uint64_t mixed = idWord * 0x9e3779b97f4a7c15ull;
    return gSlotHints[uint32_t(mixed >> 51) % kSlotHints];
}

} // namespace

// Reads the id from the row, so the row must be filled first. Dead and unused rows leave the hint
// as it was.
void noteWorldSlot(const GameplayWorld* world, uint32_t worldSlot)
{
    if (!world || !world->mpIds || worldSlot >= world->mSlotCount)
        return;
    const uint64_t idWord = world->mpIds[worldSlot];
    if (!isLiveWorldId(idWord))
        return;
    SlotHint& hint = hintFor(idWord);
    hint.mIdWord.store(idWord, std::memory_order_relaxed);
    hint.mSlot.store(worldSlot, std::memory_order_relaxed);
}

// An answer of -1 means that no usable hint exists, not that the id is absent.
int32_t knownWorldSlot(const GameplayWorld* world, uint32_t typeIndex, uint64_t id)
{
    if (!world || !world->hasTables() || worldIdsMayRepeat() || typeIndex >= world->mBaseSlotCount ||
        typeIndex >= world->mTypeSlotCountCount || world->mpBaseSlots[typeIndex] < 0)
        return -1;
    const uint64_t idWord = (uint64_t(typeIndex) << kWorldIdTypeShift) | (id & kWorldIdMask);
    const SlotHint& hint = hintFor(idWord);
    if (hint.mIdWord.load(std::memory_order_relaxed) != idWord)
        return -1;
    const uint32_t slot = hint.mSlot.load(std::memory_order_relaxed);
    const uint32_t base = uint32_t(world->mpBaseSlots[typeIndex]);
    // The hint may stem from an earlier world with other bases, so the slot must fall within this
    // type's present range before it is used as an index.
    if (slot < base || slot - base >= world->mpTypeSlotCounts[typeIndex] || slot >= world->mSlotCount)
        return -1;
    // The component may have been destroyed since the hint was written, or its slot reused; then
    // the row holds the dead mark or a different id.
    const uint64_t held = world->mpIds[slot];
    if ((held & kWorldIdMask) != (id & kWorldIdMask) || !isLiveWorldId(held))
        return -1;
    return int32_t(slot);
}

} // namespace Kiv::Gameplay
