#pragma once
// "LB_Pickup": collects the pickup its level logic belongs to. The CPickup
// (the level logic's parent, or the first one below the actor) is marked
// taken and the pickup's actor is destroyed without notification. Done at
// once; nothing happens when there is no actor.
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"

namespace Kiv::Solvane {

class LB_Pickup : public Kiv::Gameplay::LevelLogicBlock {
public:
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;
};

} // namespace Kiv::Solvane
