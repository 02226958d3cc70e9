/*
 * Maps archetype ids to a factory and an ordered list of decorators, and spawns objects by running
 * the factory, then each decorator on the result. Both tables work alike: the id's pair holds an
 * index into a separate store of values, with kNone meaning no value yet. One registry at a time
 * is current, and the create and destroy functions at the end own it.
 */
#include "KivGameplay/Common/World/ArchetypeRegistry.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

#include <cstring>
#include <new>

namespace Kiv::Gameplay {

namespace {

ArchetypeRegistry* gpCurrent = nullptr;

} // namespace

ArchetypeRegistry::ArchetypeRegistry()
    : mFactories(sizeof(ArchetypeFactory)), mDecorators(sizeof(DecoratorList))
{
}

ArchetypeRegistry::~ArchetypeRegistry()
{
    // The tables hold the lists as plain values, so the item arrays they point to must be freed by
    // hand while mDecorators still exists.
    for (uint32_t i = 0; i < mDecorators.valueCount(); ++i) {
        auto* list = static_cast<DecoratorList*>(mDecorators.value(i));
        if (list && list->mpItems)
            Kiv::Base::memFreeArray(list->mpItems);
    }
}

void ArchetypeRegistry::registerFactory(uint32_t archetypeId, ArchetypeFactory factory)
{
    Kiv::Base::HashPair* pair = mFactories.insert(archetypeId);
    if (!pair) {
        KIV_LOG(Kiv::Base::kLogError, "ArchetypeRegistry: no memory for archetype 0x%08x", archetypeId);
        return;
    }
    if (pair->index != Kiv::Base::HashRegistry::kNone)
        KIV_LOG(Kiv::Base::kLogWarning, "ArchetypeRegistry: archetype 0x%08x registered again; the new factory is used",
                archetypeId);
    // A repeated registration appends a second value and points the id at it; the earlier value
    // stays in the table but is no longer reached through this id.
    const uint32_t index = mFactories.append(&factory);
    if (index == Kiv::Base::HashRegistry::kNone) {
        KIV_LOG(Kiv::Base::kLogError, "ArchetypeRegistry: no memory for archetype 0x%08x", archetypeId);
        return;
    }
    // Set only after the append succeeded, so a failed repeat leaves the earlier factory in force.
    pair->index = index;
}

void ArchetypeRegistry::addDecorator(uint32_t archetypeId, ArchetypeDecorator decorator)
{
    Kiv::Base::HashPair* pair = mDecorators.insert(archetypeId);
    if (!pair) {
        KIV_LOG(Kiv::Base::kLogError, "ArchetypeRegistry: no memory for decorators of 0x%08x", archetypeId);
        return;
    }
    if (pair->index == Kiv::Base::HashRegistry::kNone) {
        const DecoratorList empty{nullptr, 0, 0};
        // A failed append leaves the index at kNone, so a later call for this id tries again.
        pair->index = mDecorators.append(&empty);
        if (pair->index == Kiv::Base::HashRegistry::kNone) {
            KIV_LOG(Kiv::Base::kLogError, "ArchetypeRegistry: no memory for decorators of 0x%08x", archetypeId);
            return;
        }
    }
    auto* list = static_cast<DecoratorList*>(mDecorators.value(pair->index));
    if (list->mCount == list->mCapacity) {
        // Doubling alone would never leave 0, hence the plus one: capacities run 0, 1, 2, 4, 8.
        const uint32_t capacity = list->mCapacity * 2 > list->mCapacity + 1 ? list->mCapacity * 2 : list->mCapacity + 1;
        auto* items = static_cast<ArchetypeDecorator*>(Kiv::Base::memAllocArray(capacity * sizeof(ArchetypeDecorator)));
        // Running out of memory here drops only the new decorator; the list keeps its old array
        // and count.
        if (!items) {
            KIV_LOG(Kiv::Base::kLogError, "ArchetypeRegistry: no memory for decorators of 0x%08x", archetypeId);
            return;
        }
        if (list->mpItems) {
            std::memcpy(items, list->mpItems, list->mCount * sizeof(ArchetypeDecorator));
            Kiv::Base::memFreeArray(list->mpItems);
        }
        list->mpItems = items;
        list->mCapacity = capacity;
    }
    // Decorators run in the order they were added, and nothing filters duplicates, so one added
    // twice runs twice.
    list->mpItems[list->mCount++] = decorator;
}

ArchetypeFactory ArchetypeRegistry::findFactory(uint32_t archetypeId) const
{
    const uint32_t index = mFactories.find(archetypeId);
    const void* value = index == Kiv::Base::HashRegistry::kNone ? nullptr : mFactories.value(index);
    ArchetypeFactory factory = nullptr;
    // The value is stored as raw bytes, so the function pointer is copied out; an unknown id
    // leaves it null.
    if (value)
        std::memcpy(&factory, value, sizeof(factory));
    return factory;
}

const ArchetypeRegistry::DecoratorList* ArchetypeRegistry::findDecorators(uint32_t archetypeId) const
{
    const uint32_t index = mDecorators.find(archetypeId);
    return index == Kiv::Base::HashRegistry::kNone ? nullptr
                                                   : static_cast<const DecoratorList*>(mDecorators.value(index));
}

uint32_t ArchetypeRegistry::decoratorCount(uint32_t archetypeId) const
{
    const DecoratorList* list = findDecorators(archetypeId);
    return list ? list->mCount : 0;
}

// Answers null when the id has no factory, or when the factory or a decorator answers null. In
// those cases nothing is attached or announced.
Component* ArchetypeRegistry::spawn(uint32_t archetypeId, const void* record, Component* parent)
{
    const ArchetypeFactory factory = findFactory(archetypeId);
    if (!factory)
        return nullptr;
    const uint32_t id = archetypeId;
    Component* object = factory(&id, record);
    if (!object)
        return nullptr;
    // The list is looked up for every decorator: one may register more.
    for (uint32_t i = 0;; ++i) {
        const DecoratorList* list = findDecorators(archetypeId);
        if (!list || i >= list->mCount)
            break;
        // Each decorator may replace the object, and the next one receives its result: with
        // decorators A and B the outcome is B(A(object)). One added for this id during the loop
        // still runs in this spawn.
        object = list->mpItems[i](object, &id, record);
        if (!object)
            return nullptr;
    }
    // Attaching comes before the event and the message, so their receivers find the object already
    // under its parent. Without a parent it is still announced.
    if (parent)
        addChild(parent, object);
    Kiv::Base::gGameEventBus.publish(ArchetypeSpawnedEvent, archetypeId, object);
    sendToSubtree(object, true, ArchetypeSpawnedMessage, object);
    return object;
}

ArchetypeRegistry* createArchetypeRegistry()
{
    if (gpCurrent) {
        KIV_LOG(Kiv::Base::kLogWarning, "ArchetypeRegistry: a registry is still current; it is destroyed first");
        // Pointers to the earlier registry dangle after this, and its registrations are gone;
        // factories must be registered again with the new one.
        destroyArchetypeRegistry();
    }
    // If this allocation fails no registry is current, and getArchetypeRegistry answers null.
    gpCurrent = new (std::nothrow) ArchetypeRegistry();
    if (!gpCurrent)
        KIV_LOG(Kiv::Base::kLogError, "ArchetypeRegistry: no memory for the registry");
    return gpCurrent;
}

void destroyArchetypeRegistry()
{
    ArchetypeRegistry* registry = gpCurrent;
    // Cleared before the delete, so getArchetypeRegistry never hands out a registry that is being
    // destroyed. With none current the delete of null does nothing.
    gpCurrent = nullptr;
    delete registry;
}

ArchetypeRegistry* getArchetypeRegistry() { return gpCurrent; }

} // namespace Kiv::Gameplay
