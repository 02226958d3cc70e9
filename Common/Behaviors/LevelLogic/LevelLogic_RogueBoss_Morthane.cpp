#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"

#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"

namespace Kiv::Solvane::LevelLogicList {

namespace G = Kiv::Gameplay;

void appendIfBlocks7(G::BuildingBlockList& list, std::span<G::IfParams, 7> records)
{
    for (G::IfParams& record : records) {
        if (!record.mpCondition)
            continue;
        if (G::LevelLogicBlock* block = G::LevelLogicBlockRegistry::create(0x79522bab, "LB_If", &record))
            list.append(block);
    }
}

} // namespace Kiv::Solvane::LevelLogicList
