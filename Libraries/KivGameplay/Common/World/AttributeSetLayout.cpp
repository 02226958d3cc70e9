/*
 * Maps attribute ids to entry positions through a table that buildIndex fills, so it has to run
 * after the last addEntry; before it, indexOf answers kNoIndex for every id.
 */
#include "KivGameplay/Common/World/AttributeSetLayout.h"

#include "KivGameplay/Common/World/AttributeAggregator.h"

#include <algorithm>

namespace Kiv::Gameplay {

void AttributeSetLayout::addEntry(uint8_t id, AttributeAggregator* aggregator)
{
    mEntries.push_back({id, aggregator});
    mModifierStride = std::max(mModifierStride, aggregator->modifierCount());
}

void AttributeSetLayout::buildIndex(uint8_t highestId)
{
    // Replaces the whole table, so it can be built again; with highestId 3 it holds four slots,
    // and an entry of id 5 is reachable by position only.
    mIndexTable.assign(static_cast<size_t>(highestId) + 1, kNoIndex);
    for (size_t position = 0; position < mEntries.size(); ++position) {
        const uint8_t id = mEntries[position].mId;
        if (id < mIndexTable.size())
            mIndexTable[id] = static_cast<uint32_t>(position);
    }
}

uint16_t AttributeSetLayout::indexOf(uint32_t id) const
{
    if (id >= mIndexTable.size())
        return kNoIndex;
    return static_cast<uint16_t>(mIndexTable[id]);
}

AttributeAggregator* AttributeSetLayout::aggregatorAt(uint32_t position) const
{
    return position < mEntries.size() ? mEntries[position].mpAggregator : nullptr;
}

} // namespace Kiv::Gameplay
