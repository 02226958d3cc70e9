#include "Common/Helpers/ActorQueries.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"

namespace Kiv::Solvane::ActorQueries {

void configurePlayerActors(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query)
{
    ActorQueryPresets::allHeroes(context, query);
}

} // namespace Kiv::Solvane::ActorQueries
