#pragma once
// The game's level-logic blocks whose behaviour lives in the game's gameplay. Each
// keeps its record in mParams; a block whose line says it executes an
// action does so with replication, the others do nothing until the game's
// gameplay gives them their behaviour.
#include "Common/Behaviors/GameBlockRecords.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class EvalContext;
class TimelineContext;
struct LevelLogicRunContext;
struct ShotContext;
}

namespace Kiv::Solvane {












// Resets the room rewards.
class LB_ResetRoomRewards : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;
};

// Stores its value as the room rewards override.
class LB_RoomRewardsOverride : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    RoomRewardsOverrideParams mParams;
};





} // namespace Kiv::Solvane
