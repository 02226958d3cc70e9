#pragma once
// The templates of PowerShapes.h.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"

#include <utility>

namespace Kiv::Solvane::PowerShapes {

namespace Detail {

template <class Condition, class Variant>
Kiv::Gameplay::BuildingBlockList ladderFrom(int32_t level, Condition& condition, Variant& variant)
{
    if (level < 1)
        return {};
    Kiv::Gameplay::BuildingBlockList lower = ladderFrom(level - 1, condition, variant);
    return HeroCore::Build::ifBlock(condition(level), variant(level), std::move(lower));
}

template <class Condition, class Variant>
void ladderFrom(Kiv::Gameplay::Timeline& timeline, int32_t level, Condition& condition, Variant& variant)
{
    if (level < 1)
        return;
    Kiv::Gameplay::Timeline then;
    variant(then, level);
    Kiv::Gameplay::Timeline lower;
    ladderFrom(lower, level - 1, condition, variant);
    Steps::branch(timeline, condition(level), then, lower);
}

} // namespace Detail

template <class Condition, class Variant>
Kiv::Gameplay::BuildingBlockList appendLevelLadder(Condition condition, Variant variant)
{
    return Detail::ladderFrom(3, condition, variant);
}

template <class Condition, class Variant>
void appendLevelLadder(Kiv::Gameplay::Timeline& timeline, Condition condition, Variant variant)
{
    Detail::ladderFrom(timeline, 3, condition, variant);
}

} // namespace Kiv::Solvane::PowerShapes
