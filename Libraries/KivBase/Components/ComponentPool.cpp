#include "KivBase/Components/ComponentPool.h"

#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentLinks.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Log/Log.h"

#include <atomic>
#include <bit>
#include <cstring>

namespace Kiv::Gameplay {

namespace {

std::atomic_ref<uint64_t> pendingWord(const ComponentType* type, uint32_t slot)
{
    return std::atomic_ref<uint64_t>(type->mpPendingBits[slot / 64]);
}

// The position of the entry in [begin, end) of the list, or end. The used
// part can hold thousands of entries and every free searches it: blocks of
// 32 are compared whole (the compiler turns that into a few vector
// compares), and only a block that holds the entry is searched one by one.
// Entries are distinct, so the first match is the only one.
uint32_t findSlotEntry(const uint16_t* list, uint32_t begin, uint32_t end, uint16_t entry)
{
    constexpr uint32_t kBlock = 32;
    uint32_t position = begin;
    for (; position + kBlock <= end; position += kBlock) {
        const uint16_t* block = list + position;
        uint16_t hits = 0;
        for (uint32_t i = 0; i < kBlock; ++i)
            hits = uint16_t(hits + (block[i] == entry ? 1 : 0));
        if (hits == 0)
            continue;
        for (uint32_t i = 0; i < kBlock; ++i) {
            if (block[i] == entry)
                return position + i;
        }
    }
    for (; position < end; ++position) {
        if (list[position] == entry)
            return position;
    }
    return end;
}

// Moves a used slot to the end of the free part of the list.
void returnSlot(ComponentType* type, uint32_t slot)
{
    const uint32_t capacity = type->capacity();
    const uint32_t first = type->firstUsedPosition();
    uint16_t* list = type->mpSlotList;
    const uint32_t position = findSlotEntry(list, first, capacity, uint16_t(slot));
    if (position < capacity) {
        list[position] = list[first];
        list[first] = uint16_t(slot);
        type->setUsed(type->used() - 1);
        type->markNeedsSort();
        return;
    }
    KIV_LOG(Kiv::Base::kLogError, "Components: slot %u of type %u is not in use", slot, type->mTypeIndex);
}

// The common end of an immediate free and of the sweep.
void releaseInstance(ComponentType* type, Component* component)
{
    if (InstanceHandler destroyed = type->mInstanceHandlers[kPhaseDestroyed])
        destroyed(component);
    for (Component* child = component->firstChild(); child; child = child->nextSibling())
        child->onDetached();
    const uint32_t slot = type->slotOf(component);
    type->mpDestroy(component);
    ComponentLinks::setType(component, nullptr);
    pendingWord(type, slot).fetch_and(~(uint64_t(1) << (slot % 64)));
    returnSlot(type, slot);
}

void markSlot(ComponentType* type, uint32_t slot)
{
    const uint32_t word = slot / 64;
    pendingWord(type, slot).fetch_or(uint64_t(1) << (slot % 64));
    std::atomic_ref<uint64_t> range(type->mPendingRange);
    uint64_t old = range.load();
    for (;;) {
        const uint32_t start = uint32_t(old >> 32);
        const uint32_t end = uint32_t(old);
        const uint32_t newStart = start < word ? start : word;
        const uint32_t newEnd = end > word + 1 ? end : word + 1;
        const uint64_t widened = (uint64_t(newStart) << 32) | newEnd;
        if (widened == old || range.compare_exchange_weak(old, widened))
            return;
    }
}

Component* create(uint32_t typeIndex, Component* parent)
{
    ComponentType* type = getComponentType(typeIndex);
    if (!type) {
        KIV_LOG(Kiv::Base::kLogError, "Components: no component type %u", typeIndex);
        return nullptr;
    }
    if (!type->hasPool() || !type->mpCreate || !type->mpDestroy)
        return nullptr;
    if (type->hasWorldTables()) {
        GameplayWorld* world = getGameplayWorld();
        if (!world || !world->hasTables())
            return nullptr;
    }
    const uint32_t capacity = type->capacity();
    const uint32_t used = type->used();
    if (used >= capacity)
        return nullptr;
    type->setUsed(used + 1);
    const uint32_t slot = type->mpSlotList[capacity - (used + 1)];
    Component* memory = type->instanceAt(slot);
    std::memset(static_cast<void*>(memory), 0, type->mElementSize);

    ComponentType*& constructing = ComponentLinks::constructingType();
    ComponentType* outer = constructing;
    constructing = type;
    Component* component = type->mpCreate(memory);
    constructing = outer;
    if (component != memory) {
        // The pool addresses instances by their start: Component must be the
        // class's first base.
        KIV_LOG(Kiv::Base::kLogError, "Components: type %u does not start with its Component base", typeIndex);
        type->mpDestroy(component);
        returnSlot(type, slot);
        return nullptr;
    }
    ComponentLinks::setType(component, type);

    if (InstanceHandler created = type->mInstanceHandlers[kPhaseCreated])
        created(component);
    for (Component* child = component->firstChild(); child; child = child->nextSibling())
        child->onAttached();
    type->markNeedsSort();
    if (parent) {
        ComponentLinks::linkFront(parent, component);
        recordWorldParent(component, parent);
    }
    return component;
}

} // namespace

Component* createComponent(Component* parent, uint32_t typeIndex)
{
    if (!parent) {
        KIV_LOG(Kiv::Base::kLogError, "Components: createComponent of type %u without a parent", typeIndex);
        return nullptr;
    }
    return create(typeIndex, parent);
}

Component* spawnComponent(uint32_t typeIndex, Component* parent) { return create(typeIndex, parent); }

void freeComponent(ComponentType* type, Component* component)
{
    // A freed component has no type any more: it is not freed twice.
    if (!type || !component || !ComponentLinks::type(component) || !type->hasPool())
        return;
    releaseInstance(type, component);
}

void freeComponentNow(Component* component)
{
    if (component)
        freeComponent(ComponentLinks::type(component), component);
}

void markForDestroy(Component* component)
{
    ComponentType* type = component ? ComponentLinks::type(component) : nullptr;
    if (!type || !type->mpPendingBits)
        return;
    markSlot(type, type->slotOf(component));
}

void destroyAllOfType(uint32_t typeIndex)
{
    ComponentType* type = getComponentType(typeIndex);
    if (!type || !type->hasPool())
        return;
    for (uint32_t position = type->firstUsedPosition(); position < type->capacity(); ++position)
        markSlot(type, type->mpSlotList[position]);
}

void addChild(Component* parent, Component* child)
{
    if (!parent || !child || parent == child)
        return;
    // A component sits in one child list only.
    ComponentLinks::unlink(child);
    ComponentLinks::linkFront(parent, child);
    recordWorldParent(child, parent);
}

void detachFromParent(Component* component)
{
    if (!component)
        return;
    ComponentLinks::unlink(component);
    recordWorldParent(component, nullptr);
}

void detachAndFree(Component* component)
{
    if (!component)
        return;
    ComponentLinks::unlink(component);
    recordWorldParent(component, nullptr);
    freeComponentNow(component);
}

uint32_t enumerateComponents(Component** out, uint32_t maximum, uint32_t typeIndex, bool includePending)
{
    const ComponentType* type = getComponentType(typeIndex);
    if (!type || !type->hasPool() || !out)
        return 0;
    const uint32_t used = type->used();
    const uint32_t count = used < maximum ? used : maximum;
    const uint32_t first = type->firstUsedPosition();
    uint32_t written = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = type->mpSlotList[first + i];
        if (!includePending && ((pendingWord(type, slot).load() >> (slot % 64)) & 1))
            continue;
        out[written++] = type->instanceAt(slot);
    }
    return written;
}

void processPendingDestroys(ComponentType* type)
{
    if (!type || !type->hasPool())
        return;
    const uint32_t capacity = type->capacity();
    std::atomic_ref<uint64_t> range(type->mPendingRange);
    // Most types have nothing waiting most of the time: a plain read spares
    // them the locked exchange. Marks only widen an empty range, so an empty
    // one is always the canonical empty value.
    const uint64_t seen = range.load(std::memory_order_relaxed);
    if (uint32_t(seen >> 32) >= capacity || uint32_t(seen >> 32) >= uint32_t(seen))
        return;
    const uint64_t old = range.exchange(type->emptyPendingRange());
    const uint32_t start = uint32_t(old >> 32);
    uint32_t end = uint32_t(old);
    if (start >= capacity || start >= end)
        return;
    if (end > type->pendingWordCount())
        end = type->pendingWordCount();
    for (uint32_t word = start; word < end; ++word) {
        std::atomic_ref<uint64_t> bits(type->mpPendingBits[word]);
        uint32_t bit = 0;
        // Reloaded after every free: marks made meanwhile above the current
        // bit are handled in this sweep.
        while (bit < 64) {
            const uint64_t waiting = bits.load() & (~uint64_t(0) << bit);
            if (!waiting)
                break;
            bit = uint32_t(std::countr_zero(waiting));
            const uint32_t slot = word * 64 + bit;
            Component* component = slot < capacity ? type->instanceAt(slot) : nullptr;
            if (component && ComponentLinks::type(component))
                releaseInstance(type, component);
            else
                bits.fetch_and(~(uint64_t(1) << bit));
            ++bit;
        }
    }
}

void freeRootComponents(ComponentType* type)
{
    if (!type || !type->hasPool())
        return;
    const uint32_t capacity = type->capacity();
    // Every free moves the entry at the start of the used part into the freed
    // position, and that entry has been looked at already.
    uint32_t position = type->firstUsedPosition();
    while (position < capacity) {
        if (position < type->firstUsedPosition()) {
            position = type->firstUsedPosition();
            continue;
        }
        Component* component = type->instanceAt(type->mpSlotList[position]);
        if (!component->parent() && component->type())
            releaseInstance(type, component);
        else
            ++position;
    }
}

} // namespace Kiv::Gameplay
