#pragma once
// The game's buff blocks whose behaviour lives in the game's gameplay. Each
// keeps its record in mParams; a block whose line says it executes an
// action does so with replication, the others do nothing until the game's
// gameplay gives them their behaviour.
#include "Common/Behaviors/GameBlockRecords.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class EvalContext;
class TimelineContext;
struct LevelLogicRunContext;
struct ShotContext;
}

namespace Kiv::Solvane {












} // namespace Kiv::Solvane
