/*
 * Keeps the component types in a growing array, where a type's position is its type index, and the
 * capacity overrides in a second array sorted by name hash. registerType looks up the override as
 * it adds a type, so an override must be set before its class is registered. The new type becomes
 * the current one, and the handler setters apply to it until the next registration.
 */
#include "KivBase/Components/ComponentRegistry.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <cstring>

namespace Kiv::Gameplay {

ComponentRegistry::ComponentRegistry(uint32_t initialCapacity)
{
    if (initialCapacity == 0)
        initialCapacity = 1;
    mpTypes = static_cast<ComponentType*>(Kiv::Base::memAllocArray(sizeof(ComponentType) * initialCapacity));
    // After a failed allocation the capacity is 0, and the first registerType tries again through
    // growTypes.
    mCapacity = mpTypes ? initialCapacity : 0;
}

ComponentRegistry::~ComponentRegistry() { clear(); }

void ComponentRegistry::clear()
{
    Kiv::Base::memFreeArray(mpTypes);
    Kiv::Base::memFreeArray(mpOverrides);
    mpTypes = nullptr;
    mCount = 0;
    mCapacity = 0;
    mpOverrides = nullptr;
    mOverrideCount = 0;
    mOverrideCapacity = 0;
    mCurrent = kNoType;
}

// Moves the types to an array of twice the size, so pointers to a ComponentType do not survive a
// registration that grows it; the type index does. On failure the old array stays as it was.
bool ComponentRegistry::growTypes()
{
    const uint32_t capacity = mCapacity ? mCapacity * 2 : 1;
    auto* types = static_cast<ComponentType*>(Kiv::Base::memAllocArray(sizeof(ComponentType) * capacity));
    if (!types)
        return false;
    if (mCount)
        std::memcpy(static_cast<void*>(types), mpTypes, sizeof(ComponentType) * mCount);
    Kiv::Base::memFreeArray(mpTypes);
    mpTypes = types;
    mCapacity = capacity;
    return true;
}

// Binary search for the first entry whose hash is not below the given one, which is also where a
// new hash belongs. With hashes 10, 20 and 30, looking for 20 gives 1, 25 gives 2 and 40 gives 3,
// the count, so callers check the bound before reading the entry.
uint32_t ComponentRegistry::overrideSlot(uint32_t nameHash) const
{
    uint32_t low = 0;
    uint32_t high = mOverrideCount;
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        if (mpOverrides[middle].mHash < nameHash)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

uint32_t ComponentRegistry::overrideFor(uint32_t nameHash, uint32_t fallback) const
{
    const uint32_t slot = overrideSlot(nameHash);
    if (slot < mOverrideCount && mpOverrides[slot].mHash == nameHash)
        return mpOverrides[slot].mCapacity;
    return fallback;
}

uint32_t ComponentRegistry::registerType(const char* className, uint32_t defaultCapacity, const ComponentClassInfo& info)
{
    const uint32_t nameHash = Kiv::Base::hashFnv1a(className);
    uint32_t capacity = overrideFor(nameHash, defaultCapacity);
    // Applies to overrides and defaults alike, and comes before the packing into mCounters, where
    // the capacity shares a word with kWorldTablesBit.
    if (capacity > kMaxComponentCapacity) {
        KIV_LOG(Kiv::Base::kLogError, "Components: %s asks for %u instances, kept to %u", className ? className : "",
                capacity, kMaxComponentCapacity);
        capacity = kMaxComponentCapacity;
    }
    if (mCount == mCapacity && !growTypes()) {
        KIV_LOG(Kiv::Base::kLogError, "Components: no memory to register %s", className ? className : "");
        // Without this, the handler calls that follow a failed registration would attach to the
        // type registered before it.
        mCurrent = kNoType;
        return kNoType;
    }
    ComponentType& type = mpTypes[mCount];
    // New array memory is not cleared by growTypes. Pool, slot list and handlers must start null,
    // since runPhase takes null to mean there is nothing to run.
    std::memset(static_cast<void*>(&type), 0, sizeof(ComponentType));
    type.mpCreate = info.mpCreate;
    type.mpDestroy = info.mpDestroy;
    type.mElementSize = info.mElementSize;
    type.mNameHash = nameHash;
    type.mTypeIndex = mCount;
    type.mCounters = capacity | (info.mbWorldTables ? ComponentType::kWorldTablesBit : 0);
    // markSlot widens the range by minimum and maximum, so it must start from the empty value.
    // From zero, a first mark in word 5 would cover words 0 to 5 instead of 5 alone.
    type.mPendingRange = type.emptyPendingRange();
    mCurrent = mCount++;
    if (info.mpTypeIndex)
        *info.mpTypeIndex = mCurrent;
    return mCurrent;
}

void ComponentRegistry::setCapacityOverride(uint32_t nameHash, uint32_t capacity)
{
    const uint32_t slot = overrideSlot(nameHash);
    if (slot < mOverrideCount && mpOverrides[slot].mHash == nameHash)
        return; // the first setting wins
    // Growth keeps the entries in place by index, so the slot found above stays valid. If it
    // fails, this override is dropped and the earlier ones remain.
    if (mOverrideCount == mOverrideCapacity) {
        const uint32_t grown = mOverrideCapacity ? mOverrideCapacity * 2 : 16;
        auto* overrides = static_cast<CapacityOverride*>(Kiv::Base::memAllocArray(sizeof(CapacityOverride) * grown));
        if (!overrides) {
            KIV_LOG(Kiv::Base::kLogError, "Components: no memory for a capacity override");
            return;
        }
        if (mOverrideCount)
            std::memcpy(overrides, mpOverrides, sizeof(CapacityOverride) * mOverrideCount);
        Kiv::Base::memFreeArray(mpOverrides);
        mpOverrides = overrides;
        mOverrideCapacity = grown;
    }
    // Opens a gap that keeps the hashes sorted, as overrideSlot needs. Adding 20 to 10 and 30
    // gives slot 1 and moves one entry; a hash above all others moves none.
    std::memmove(mpOverrides + slot + 1, mpOverrides + slot, sizeof(CapacityOverride) * (mOverrideCount - slot));
    mpOverrides[slot] = {nameHash, capacity};
    ++mOverrideCount;
}

ComponentType* ComponentRegistry::currentType()
{
    if (mCurrent >= mCount) {
        KIV_LOG(Kiv::Base::kLogError, "Components: registration call without a registered type");
        return nullptr;
    }
    return &mpTypes[mCurrent];
}

void ComponentRegistry::setHandler(uint32_t phase, InstanceHandler handler, bool parallel)
{
    ComponentType* type = currentType();
    if (!type || phase >= kPhaseCount)
        return;
    type->mInstanceHandlers[phase] = handler;
    // With this bit set, runPhase may call the handler from several threads at once, each on a
    // different instance.
    if (parallel)
        type->mParallelMask |= 1u << phase;
}

void ComponentRegistry::setBatchHandler(uint32_t phase, BatchHandler handler)
{
    ComponentType* type = currentType();
    if (!type || phase >= kPhaseCount)
        return;
    type->mBatchHandlers[phase] = handler;
}

void ComponentRegistry::addMessageHandler(uint32_t messageHash, MessageHandler handler)
{
    ComponentType* type = currentType();
    if (!type)
        return;
    if (type->mMessageHandlerCount >= kMaxMessageHandlers) {
        KIV_LOG(Kiv::Base::kLogError, "Components: type %u has %u message handlers already", type->mTypeIndex,
                kMaxMessageHandlers);
        return;
    }
    // Appended in call order without a check for duplicates, so registering the same hash twice
    // takes two entries.
    type->mMessageHandlers[type->mMessageHandlerCount++] = {messageHash, handler};
}

} // namespace Kiv::Gameplay
