/*
 * Both blocks answer every run with kBlockAbort, ignore their context and change no state
 * themselves.
 */
#include "Common/Behaviors/BreakBlocks.h"

namespace Kiv::Solvane {

uint32_t LB_BreakFromBehaviorList::execute(Kiv::Gameplay::LevelLogicRunContext&)
{
    return Kiv::Gameplay::kBlockAbort;
}

uint32_t SB_BreakFromBehaviorList::execute(Kiv::Gameplay::ShotContext&)
{
    return Kiv::Gameplay::kBlockAbort;
}

} // namespace Kiv::Solvane
