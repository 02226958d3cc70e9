#include "Common/Behaviors/BuffGameBlocks.h"

#include "Common/Actions/GameActions.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;


} // namespace Kiv::Solvane
