#include "Client/App/ClientBlocks.h"

#include "Common/Behaviors/GameBlocks.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

namespace Kiv::Solvane {

void registerClientBlocks()
{
    using namespace Kiv::Gameplay;
    registerBuildingBlock(BB_ShowHUDElement::kHash, &makeBuffBlock<BB_ShowHUDElement, Int32Param>);
    registerBuildingBlock(BB_HideHUDElement::kHash, &makeBuffBlock<BB_HideHUDElement, Int32Param>);
    LevelLogicBlockRegistry::registerFactory(LB_ShowHUDElement::kHash,
                                             &makeLevelLogicBlock<LB_ShowHUDElement, HudElementParams>);
    LevelLogicBlockRegistry::registerFactory(LB_HideHUDElement::kHash,
                                             &makeLevelLogicBlock<LB_HideHUDElement, HudElementParams>);
    LevelLogicBlockRegistry::registerFactory(LB_NotifyIdList::kHash,
                                             &makeLevelLogicBlock<LB_NotifyIdList, IdListParams>);
    LevelLogicBlockRegistry::registerFactory(LB_NotifySignal::kHash, &makeLevelLogicBlock<LB_NotifySignal>);
    LevelLogicBlockRegistry::registerFactory(LB_NotifyFlag::kHash, &makeLevelLogicBlock<LB_NotifyFlag, Int32Param>);
    LevelLogicBlockRegistry::registerFactory(LB_JoystickDemo::kHash,
                                             &makeLevelLogicBlock<LB_JoystickDemo, FloatFlagParam>);
}

} // namespace Kiv::Solvane
