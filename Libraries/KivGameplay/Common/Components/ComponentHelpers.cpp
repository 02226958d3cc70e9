#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivGameplay/Common/Components/CActor.h"

namespace Kiv::Gameplay {

namespace {

// The component's world slot, or -1.
int32_t rowOf(const Component* component, GameplayWorld*& world)
{
    world = getGameplayWorld();
    return world ? world->worldSlotOf(component) : -1;
}

} // namespace

CActor* findActor(Component* component)
{
    for (Component* node = component; node; node = node->parent()) {
        if (CActor* actor = componentAs<CActor>(node))
            return actor;
    }
    return nullptr;
}

Component* findChildOfType(const Component* parent, uint32_t typeIndex)
{
    if (!parent || typeIndex == kNoTypeIndex)
        return nullptr;
    for (Component* child = parent->firstChild(); child; child = child->nextSibling()) {
        if (isOfType(child, typeIndex))
            return child;
    }
    return nullptr;
}

Component* findByWorldId(uint32_t typeIndex, uint64_t id)
{
    if (id == 0 || typeIndex == kNoTypeIndex)
        return nullptr;
    ComponentQuery query;
    query.mFlags = kQueryType | kQueryId;
    query.mTypeIndex = typeIndex;
    query.mId = id;
    return query.first();
}

uint32_t getSlotTag(const Component* component)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    return row >= 0 ? world->mpTags[row] : 0;
}

void setSlotTag(const Component* component, uint32_t tag)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    if (row >= 0)
        world->mpTags[row] = tag;
}

uint64_t getWorldFlags(const Component* component)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    return row >= 0 ? world->mpFlagMasks[row] : 0;
}

void changeWorldFlags(const Component* component, uint64_t mask, bool on)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    if (row < 0)
        return;
    if (on)
        world->mpFlagMasks[row] |= mask;
    else
        world->mpFlagMasks[row] &= ~mask;
}

uint8_t getStateByte(const Component* component)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    return row >= 0 ? world->mpBytes[row] : 0;
}

void setStateByte(const Component* component, uint8_t value)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    if (row >= 0)
        world->mpBytes[row] = value;
}

uint64_t getWorldId(const Component* component)
{
    GameplayWorld* world;
    const int32_t row = rowOf(component, world);
    if (row < 0)
        return 0;
    const uint64_t id = world->mpIds[row];
    return isLiveWorldId(id) ? (id & kWorldIdMask) : 0;
}

} // namespace Kiv::Gameplay
