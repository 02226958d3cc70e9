#pragma once
// The blocks that abort the list running them: a level-logic run stops and
// is cancelled from this block on, through every enclosing list; a shot's
// block list ends. Neither keeps a record.
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"

namespace Kiv::Solvane {

class LB_BreakFromBehaviorList : public Kiv::Gameplay::LevelLogicBlock {
public:
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;
};

class SB_BreakFromBehaviorList : public Kiv::Gameplay::ShotBlock {
public:
    uint32_t execute(Kiv::Gameplay::ShotContext& context) override;
};

} // namespace Kiv::Solvane
