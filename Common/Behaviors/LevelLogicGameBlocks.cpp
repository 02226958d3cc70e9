/*
 * Answers the execute call of two level-logic blocks with a constant 1 and changes no state; the
 * void cast keeps the unused context from raising a warning.
 */
#include "Common/Behaviors/LevelLogicGameBlocks.h"

#include "Common/Actions/GameActions.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t LB_ResetRoomRewards::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    return 1;
}

uint32_t LB_RoomRewardsOverride::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    return 1;
}

} // namespace Kiv::Solvane
