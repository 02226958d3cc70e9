#pragma once
// The block rooms build their timelines and buff lists from registered keys:
// each append answers whether the key made anything.
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>

namespace Kiv::Bench {

inline bool append(Kiv::Gameplay::Timeline& timeline, uint32_t key, const void* record)
{
    Kiv::Gameplay::TimelineElement* element = Kiv::Gameplay::createTimelineElement(key, record);
    timeline.append(element);
    return element != nullptr;
}

inline bool append(Kiv::Gameplay::BuildingBlockList& list, uint32_t key, const void* record)
{
    Kiv::Gameplay::BuildingBlockList made = Kiv::Gameplay::createBuildingBlocks(key, record);
    const bool any = made.mCount > 0;
    list.appendList(made);
    return any;
}

} // namespace Kiv::Bench
