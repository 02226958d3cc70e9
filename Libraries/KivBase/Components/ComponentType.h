#pragma once
// The per-class record of the world's type table: handlers for the seven
// phases, message handlers, and the fixed pool of instances with its
// slot-index list (free slots first, used slots last) and the bitmap of
// instances waiting for deferred destruction.
#include <cstdint>

namespace Kiv::Gameplay {

class Component;
class WorldBlock;

// Phase numbers index the handler slots. Phase 0 runs on a new instance after
// its constructor, phase 1 on an instance about to be freed; phases 2 to 6
// are the update phases the world runs each frame.
enum : uint32_t {
    kPhaseCreated = 0,
    kPhaseDestroyed = 1,
    kPhaseFirstUpdate = 2,
    kPhaseLate = 6,
    kPhaseCount = 7,
};

constexpr uint32_t kMaxMessageHandlers = 32;
constexpr uint32_t kMaxComponentCapacity = 0x7fff;
constexpr uint16_t kNoSlot = 0xffff;

using InstanceHandler = void (*)(Component* component);
// Called once per phase with the pool, the used part of the slot-index list
// and the used count.
using BatchHandler = void (*)(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);
// Constructs an instance in place on zeroed memory and answers it.
using CreateCallback = Component* (*)(void* memory);
// Runs the instance's destructor.
using DestroyCallback = void (*)(Component* component);
// Called as (component, message hash, the message's arguments...), floats
// widened to double.
using MessageHandler = void (*)(Component* component, uint32_t messageHash, ...);

struct MessageHandlerEntry {
    uint32_t mHash;
    MessageHandler mpHandler;
};

struct ComponentType {
    // mCounters: bits 0-14 capacity, 15-29 used count, 30 list needs sorting,
    // 31 the type has world tables.
    static constexpr uint32_t kCapacityMask = 0x7fffu;
    static constexpr uint32_t kUsedShift = 15;
    static constexpr uint32_t kUsedMask = 0x7fffu << kUsedShift;
    static constexpr uint32_t kNeedsSortBit = 1u << 30;
    static constexpr uint32_t kWorldTablesBit = 1u << 31;

    InstanceHandler mInstanceHandlers[kPhaseCount];
    BatchHandler mBatchHandlers[kPhaseCount];
    uint32_t mParallelMask;
    uint32_t mNameHash; // FNV-1a of the class name
    uint32_t mTypeIndex;
    uint32_t mElementSize;
    CreateCallback mpCreate;
    DestroyCallback mpDestroy;
    MessageHandlerEntry mMessageHandlers[kMaxMessageHandlers];
    uint32_t mMessageHandlerCount;
    // The type indices of the children this type's instances were ever
    // given, in the order first seen; past kChildTypeSlots kinds the count
    // is kAnyChildType and any type may sit below.
    static constexpr uint32_t kChildTypeSlots = 8;
    static constexpr uint32_t kAnyChildType = kChildTypeSlots + 1;
    uint32_t mChildTypes[kChildTypeSlots];
    uint32_t mChildTypeCount;
    uint8_t* mpPool;      // capacity x element size, 16-byte aligned
    uint16_t* mpSlotList; // capacity entries
    uint32_t mCounters;
    uint64_t* mpPendingBits; // capacity / 64 + 1 words
    // Low 32 bits: end word (exclusive); high 32 bits: start word. Empty when
    // start is not below end. Changed atomically.
    uint64_t mPendingRange;

    uint32_t capacity() const { return mCounters & kCapacityMask; }
    uint32_t used() const { return (mCounters & kUsedMask) >> kUsedShift; }
    uint32_t firstUsedPosition() const { return capacity() - used(); }
    bool needsSort() const { return (mCounters & kNeedsSortBit) != 0; }
    bool hasWorldTables() const { return (mCounters & kWorldTablesBit) != 0; }
    bool hasPool() const { return mpPool && mpSlotList && mpPendingBits; }
    uint32_t pendingWordCount() const { return capacity() / 64 + 1; }

    void setUsed(uint32_t used) { mCounters = (mCounters & ~kUsedMask) | ((used << kUsedShift) & kUsedMask); }
    void markNeedsSort() { mCounters |= kNeedsSortBit; }

    Component* instanceAt(uint32_t slot) const
    {
        return reinterpret_cast<Component*>(mpPool + uint64_t(slot) * mElementSize);
    }
    uint32_t slotOf(const Component* component) const
    {
        return uint32_t((reinterpret_cast<const uint8_t*>(component) - mpPool) / mElementSize);
    }

    // The empty pending range of this type: start = capacity, end = 0.
    uint64_t emptyPendingRange() const { return uint64_t(capacity()) << 32; }

    // Carves the pool, the slot-index list and the bitmap from the block and
    // puts them in their initial state. A part that does not fit stays null,
    // and the type cannot create instances then.
    void layoutPool(WorldBlock& block);
    // Used count 0, list 0..capacity-1, bitmap and pending range cleared,
    // sorting flag cleared.
    void resetPool();
    // The entry for the hash, or null. Inline: every component message
    // looks its handler up.
    const MessageHandlerEntry* findMessageHandler(uint32_t hash) const
    {
        for (uint32_t i = 0; i < mMessageHandlerCount && i < kMaxMessageHandlers; ++i) {
            if (mMessageHandlers[i].mHash == hash)
                return &mMessageHandlers[i];
        }
        return nullptr;
    }
    // Notes that an instance of the child type was linked below one of this
    // type (ComponentLinks::linkFront).
    void noteChildType(const ComponentType* child)
    {
        if (!child || mChildTypeCount == kAnyChildType)
            return;
        for (uint32_t i = 0; i < mChildTypeCount; ++i)
            if (mChildTypes[i] == child->mTypeIndex)
                return;
        addChildType(child->mTypeIndex);
    }
    void addChildType(uint32_t typeIndex);
    // When the list needs sorting: both parts ascending, flag cleared.
    void sortFreeList();
};

} // namespace Kiv::Gameplay
