#include "Client/App/ClientBlocks.h"

#include "Common/Behaviors/GameBlocks.h"
#include "Common/Blocks/RewardBlocks.h"
#include "Common/Blocks/SelectionBlocks.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

#include <cstdint>

namespace Kiv::Solvane {

namespace {

// The stored keys content uses ("BB_DisableAbility", "BB_RequestRoomRewards").
constexpr uint32_t kDisableAbilityKey = 0x43b7c084;
constexpr uint32_t kRequestRoomRewardsKey = 0x9ed362b0;

} // namespace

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
    registerBuildingBlock(kDisableAbilityKey, &makeBuffBlock<BB_DisableAbility, DisableAbilityParams>);
    registerBuildingBlock(kRequestRoomRewardsKey, &makeBuffBlock<BB_RequestRoomRewards>);
}

} // namespace Kiv::Solvane
