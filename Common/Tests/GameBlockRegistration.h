#pragma once
// The game's level-logic and buff blocks, every row of the game's block
// table whatever its set, for the tests whose worlds run the game's rule
// sets and buffs.
#include "Common/Behaviors/BlockRegistration.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

namespace Kiv::Solvane::Testing {

inline void registerGameLevelAndBuffBlocks()
{
    for (const GameBlockRow& row : gameBlockTable()) {
        if (row.mpLevel)
            Kiv::Gameplay::LevelLogicBlockRegistry::registerFactory(row.mKey, row.mpLevel);
        if (row.mpBuff)
            Kiv::Gameplay::registerBuildingBlock(row.mKey, row.mpBuff);
    }
}

} // namespace Kiv::Solvane::Testing
