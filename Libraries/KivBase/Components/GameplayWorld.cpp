#include "KivBase/Components/GameplayWorld.h"

#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"

#include <atomic>

namespace Kiv::Gameplay {

namespace {

GameplayWorld* gWorld = nullptr;

} // namespace

GameplayWorld* getGameplayWorld() { return gWorld; }

void setGameplayWorld(GameplayWorld* world) { gWorld = world; }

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
    if (worldSlot < base || worldSlot - base >= type->capacity())
        return nullptr;
    return type->instanceAt(worldSlot - base);
}

uint64_t takeWorldId(GameplayWorld* world)
{
    return std::atomic_ref<uint64_t>(world->mNextId).fetch_add(1) + 1;
}

void setWorldId(GameplayWorld* world, uint32_t worldSlot, uint64_t id)
{
    if (!world || !world->mpIds || worldSlot >= world->mSlotCount)
        return;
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
    if (GameplayWorld* world = gWorld)
        std::atomic_ref<uint64_t>(world->mNextId).store(value);
}

} // namespace Kiv::Gameplay
