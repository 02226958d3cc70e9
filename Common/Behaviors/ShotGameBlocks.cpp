/*
 * Executes the game's shot blocks: the callback block hands the shot's context to the function in
 * its record. Each execute returns 1.
 */
#include "Common/Behaviors/ShotGameBlocks.h"

#include "Common/Actions/GameActions.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t SB_Callback::execute(ShotContext& context)
{
    // The callback is optional; a record without one still completes the block.
    if (mParams.mpCallback)
        mParams.mpCallback(context);
    return 1;
}

uint32_t SB_CancelBuff::execute(ShotContext& context)
{
    static_cast<void>(context);
    return 1;
}

uint32_t SB_Detonate::execute(ShotContext& context)
{
    static_cast<void>(context);
    return 1;
}

uint32_t SB_QueryActors::execute(ShotContext& context)
{
    static_cast<void>(context);
    return 1;
}

} // namespace Kiv::Solvane
