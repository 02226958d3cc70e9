#include "Common/Behaviors/LevelLogicGameBlocks.h"

#include "Common/Actions/GameActions.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t LB_Announcement::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    return 1;
}

uint32_t LB_ControlMusic::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    return 1;
}

uint32_t LB_DisplayQueuedRewards::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    ActionDisplayQueuedRewards(ActorReference()).execute(false);
    return 1;
}

uint32_t LB_EventScoreboard::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    ActionEventScoreboard().execute(false);
    return 1;
}

uint32_t LB_HUDTimer::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    ActionHUDTimer().execute(false);
    return 1;
}

uint32_t LB_Ping::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    ActionGamePing(ActorReference()).execute(false);
    return 1;
}

uint32_t LB_PublishGameEvent::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    return 1;
}

uint32_t LB_QueueRewards::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    return 1;
}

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

uint32_t LB_SelectRankedActors::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    return 1;
}

uint32_t LB_SetAbilityEnabled::execute(LevelLogicRunContext& context)
{
    static_cast<void>(context);
    ActionSetAbilityEnabled(ActorReference()).execute(false);
    return 1;
}

} // namespace Kiv::Solvane
