#pragma once
// The world tables: one row per world slot for every component of a type
// that has them (NetComponent classes). The world slot of a component is the
// base slot of its type plus its slot in the type's pool.
#include <cstdint>

namespace Kiv::Gameplay {

class Component;

// Type index in bits 48-63 of an id; 0xffff there marks a dead component.
constexpr uint32_t kWorldIdTypeShift = 48;
constexpr uint64_t kWorldIdMask = (uint64_t(1) << kWorldIdTypeShift) - 1;
constexpr uint64_t kDeadTypeIndex = 0xffff;
constexpr uint64_t kDeadWorldId = kDeadTypeIndex << kWorldIdTypeShift;

struct GameplayWorld {
    uint32_t* mpTags;
    uint32_t mSlotCount; // element count of every per-slot table
    uint64_t* mpFlagMasks;
    uint8_t* mpBytes;
    uint64_t* mpIds;
    Component** mpParents;
    uint64_t mNextId; // changed atomically; starts at 1
    int32_t* mpBaseSlots; // per type index; -1 for types without tables
    uint32_t mBaseSlotCount;
    uint32_t* mpTypeSlotCounts; // per type index; 0 for types without tables
    uint32_t mTypeSlotCountCount;

    bool hasTables() const { return mpTags && mpFlagMasks && mpBytes && mpIds && mpParents; }
    // The component's world slot, or -1 when its type has no tables.
    int32_t worldSlotOf(const Component* component) const;
    // The instance in a world slot, found from the type bits of its id; null
    // for a slot never used, a dead component or an unknown type.
    Component* instanceAt(uint32_t worldSlot) const;
};

GameplayWorld* getGameplayWorld();
// Installed by world set-up; null clears it.
void setGameplayWorld(GameplayWorld* world);

// The next id: the counter is incremented first, so the first id is 2.
uint64_t takeWorldId(GameplayWorld* world);
// Replaces the low 48 bits of the slot's id, keeping the type bits.
void setWorldId(GameplayWorld* world, uint32_t worldSlot, uint64_t id);
// Writes the parent entry of the component's world slot (types with world
// tables only; nothing otherwise).
void recordWorldParent(const Component* component, Component* parent);
// Stores the world id counter of the current world.
void setNextWorldId(uint64_t value);
// False while every id came from a counter that only grew, so no two live
// components of a world share one; true for good once an id was written
// from outside (setWorldId) or a counter was set back.
bool worldIdsMayRepeat();
// Where components were last seen by id: a hint table that any thread may
// write. noteWorldSlot records the slot of the id word held there;
// knownWorldSlot answers the slot of the type's range that holds the live id
// when the hint still stands and ids do not repeat (so it is the one slot
// holding it), else -1.
void noteWorldSlot(const GameplayWorld* world, uint32_t worldSlot);
int32_t knownWorldSlot(const GameplayWorld* world, uint32_t typeIndex, uint64_t id);

inline bool isLiveWorldId(uint64_t id)
{
    return id != 0 && (id >> kWorldIdTypeShift) != kDeadTypeIndex;
}

} // namespace Kiv::Gameplay
