/*
 * Ties the life of a component to its world-table row: construction claims the row and destruction
 * marks it dead. The row is worked out from the component's address on each call, so it must be
 * built in its type's pool.
 */
#include "KivBase/Components/NetComponent.h"

#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/GameplayWorld.h"

namespace Kiv::Gameplay {

NetComponent::NetComponent()
{
    GameplayWorld* world = getGameplayWorld();
    const int32_t slot = world ? world->worldSlotOf(this) : -1;
    if (slot < 0)
        return;
    world->mpTags[slot] = 0;
    world->mpFlagMasks[slot] = 0;
    world->mpBytes[slot] = 0;
    world->mpParents[slot] = nullptr;
    const uint64_t typeBits = uint64_t(type()->mTypeIndex) << kWorldIdTypeShift;
    // The mask keeps the counter out of the type bits: type 3 with id 2 gives 0x0003000000000002.
    world->mpIds[slot] = typeBits | (takeWorldId(world) & kWorldIdMask);
    // Must follow the id write, as the hint is taken from the row.
    noteWorldSlot(world, uint32_t(slot));
}

NetComponent::~NetComponent()
{
    GameplayWorld* world = getGameplayWorld();
    const int32_t slot = world ? world->worldSlotOf(this) : -1;
    // Only the id changes, since it alone decides whether the row is live; the next constructor
    // clears the rest.
    if (slot >= 0)
        world->mpIds[slot] = kDeadWorldId;
}

int32_t NetComponent::worldSlot() const
{
    GameplayWorld* world = getGameplayWorld();
    return world ? world->worldSlotOf(this) : -1;
}

uint64_t NetComponent::worldId() const
{
    GameplayWorld* world = getGameplayWorld();
    const int32_t slot = world ? world->worldSlotOf(this) : -1;
    return slot >= 0 ? world->mpIds[slot] : 0;
}

} // namespace Kiv::Gameplay
