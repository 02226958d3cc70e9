/*
 * Empties five global stores of factories, blocks and buff definitions through free and static
 * functions, so the caller needs no scene or registry at hand.
 */
#include "Testing/Scenarios/SceneTeardown.h"

#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"

namespace Kiv::Testing {

void clearSceneDefinitions()
{
    using namespace Kiv::Gameplay;
    clearBuildingBlockFactories();
    clearTimelineElementFactories();
    LevelLogicBlockRegistry::clear();
    ShotBlockRegistry::clear();
    clearBuffDefinitions();
}

} // namespace Kiv::Testing
