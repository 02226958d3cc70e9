#pragma once
// A block's factory picked by the block class alone: the record it builds
// with is the type of the class's mParams (none when the class keeps no
// record). The game's and the client's block tables use these.
#include "KivGameplay/Common/Blocks/BlockFactories.h"

#include <type_traits>
#include <utility>

namespace Kiv::Solvane::BlockFactoryOf {

template <class Block>
struct RecordOf {
    using Type = void;
};

template <class Block>
    requires requires(Block& block) { block.mParams; }
struct RecordOf<Block> {
    using Type = std::remove_cvref_t<decltype(std::declval<Block&>().mParams)>;
};

template <class Block>
Kiv::Gameplay::TimelineElement* elementOf(const void* params)
{
    return Kiv::Gameplay::makeTimelineElement<Block, typename RecordOf<Block>::Type>(params);
}

template <class Block>
Kiv::Gameplay::BuildingBlock* buffOf(const void* params)
{
    return Kiv::Gameplay::makeBuffBlock<Block, typename RecordOf<Block>::Type>(params);
}

template <class Block>
Kiv::Gameplay::LevelLogicBlock* levelOf(const void* params)
{
    return Kiv::Gameplay::makeLevelLogicBlock<Block, typename RecordOf<Block>::Type>(params);
}

template <class Block>
Kiv::Gameplay::ShotBlock* shotOf(const void* params)
{
    return Kiv::Gameplay::makeShotBlock<Block, typename RecordOf<Block>::Type>(params);
}

} // namespace Kiv::Solvane::BlockFactoryOf
