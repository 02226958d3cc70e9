/*
 * Keeps registered lights in two rows of slots and finds them again by kind, flags, group and
 * layer. Each light carries its own row and index, so leaving a row needs no search; the freed
 * slot becomes a null hole that the next registration in that row fills. Queries walk the rows,
 * step over the holes and append to the caller's list.
 */
#include "KivRasterizer/Lighting/LightRegistry.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Lighting/Light.h"

#include <algorithm>

namespace Kiv::Rasterizer {

namespace {

bool alreadyListed(const LightList& list, uint32_t before, const Light& light)
{
    for (uint32_t index = 0; index < before; ++index) {
        const Light* listed = list.mLights[index];
        // Row and index are compared as well because a listed clone has another address than the
        // registered light.
        if (listed == &light ||
            (listed->mRegistryRow == light.mRegistryRow && listed->mRegistryIndex == light.mRegistryIndex))
            return true;
    }
    return false;
}

} // namespace

LightRegistry::LightRegistry()
{
    for (Row& row : mRows) {
        row.mSlots.reserve(kInitialRowCapacity);
        row.mFree.reserve(kInitialFreeCapacity);
    }
}

bool LightRegistry::registerLight(Light& light, uint16_t groups, uint16_t layers, int32_t row)
{
    if (row < 0 || row >= kRowCount) {
        KIV_LOG(Kiv::Base::kLogWarning, "Lights: no registry row %d", row);
        return false;
    }
    // A light that already has a slot keeps it, whatever row is asked for; only its groups and
    // layers grow.
    if (light.mRegistryIndex == -1) {
        Row& slots = mRows[row];
        int32_t index;
        if (!slots.mFree.empty()) {
            index = slots.mFree.back();
            slots.mFree.pop_back();
            slots.mSlots[static_cast<size_t>(index)] = &light;
        } else {
            index = static_cast<int32_t>(slots.mSlots.size());
            slots.mSlots.push_back(&light);
        }
        light.mRegistryIndex = index;
        light.mRegistryRow = row;
        // The hook sees the new row and index, but not yet the groups and layers of this call.
        light.onRegistered(*this);
    }
    light.mGroups |= groups;
    light.mLayers |= layers;
    return true;
}

void LightRegistry::unregisterLight(Light& light, uint16_t groups)
{
    // A light in groups 0b0110 that gives up 0b0010 keeps 0b0100 and stays in its row.
    light.mGroups = groups == kAllGroups ? 0 : static_cast<uint16_t>(light.mGroups & ~groups);
    if (light.mGroups != 0 || light.mRegistryIndex == -1)
        return;
    if (light.mRegistryRow < 0 || light.mRegistryRow >= kRowCount)
        return;
    Row& slots = mRows[light.mRegistryRow];
    const auto index = static_cast<size_t>(light.mRegistryIndex);
    // Guards against freeing a slot that holds another light, as when a copy carrying the same
    // index is passed.
    if (index >= slots.mSlots.size() || slots.mSlots[index] != &light)
        return;
    // Nulled, not erased: erasing would shift later lights away from the index they carry.
    slots.mSlots[index] = nullptr;
    slots.mFree.push_back(light.mRegistryIndex);
    light.mRegistryIndex = -1;
    light.onUnregistered(*this);
}

void LightRegistry::queryLights(LightList& list, int kindMask, uint16_t filter, uint16_t groups, uint16_t layers,
                                LightVisibilityTest* test, uint32_t maxCount) const
{
    // The limit is for the whole list: with 3 entries and maxCount 4, at most one is added.
    const uint32_t limit = std::min(maxCount, LightList::kCapacity);
    // Only this call writes the list: its own count needs no ordering.
    const uint32_t before = list.mCount.load(std::memory_order_relaxed);
    if (before >= limit)
        return;
    uint32_t count = before;
    for (const Row& row : mRows) {
        for (Light* light : row.mSlots) {
            if (count >= limit)
                return;
            // The plain field tests come before the caller's visibility test, which is called only
            // for lights that pass them. A filter of 0 matches nothing; kAnyFlags also lets
            // through a light with no flags.
            if (!light || !light->isKind(kindMask) || (groups & light->mGroups) == 0 ||
                (layers & light->mLayers) == 0 || (filter != kAnyFlags && (filter & light->mFlags) == 0) ||
                light->mActive == 0)
                continue;
            if (test && !test->isVisible(*light))
                continue;
            // Only entries from before this call are compared, since a registered light has one
            // slot and the walk meets it once.
            if (before != 0 && alreadyListed(list, before, *light))
                continue;
            list.mLights[count] = list.mpArenas ? light->clone(*list.mpArenas) : light;
            list.mCount.store(++count, std::memory_order_release);
        }
    }
}

bool LightRegistry::isRegistered(const Light& light) const { return light.mRegistryIndex != -1; }

} // namespace Kiv::Rasterizer
