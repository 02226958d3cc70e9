#include "Client/App/SolvaneClientGameSessionDelegates.h"

#include "Client/App/ClientBlocks.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

void runSessionSetup(bool withAuthority)
{
    // The game's shared registrar, the authority registrar where this
    // process holds the authority, then the client's own blocks.
    registerSharedBlocks();
    if (withAuthority)
        registerAuthorityBlocks();
    registerClientBlocks();
}

void runSessionTeardown()
{
    Kiv::Gameplay::clearAbilityDefinitions();
    Kiv::Gameplay::clearBuffDefinitions();
    Kiv::Gameplay::LevelLogicDefinitionRegistry::clear();
    Kiv::Gameplay::clearTimelineElementFactories();
    Kiv::Gameplay::clearBuildingBlockFactories();
    Kiv::Gameplay::LevelLogicBlockRegistry::clear();
    Kiv::Gameplay::ShotBlockRegistry::clear();
}

SolvaneClientGameSessionDelegateLocalCoop::SolvaneClientGameSessionDelegateLocalCoop()
{
    Kiv::Gameplay::setServer(true);
    Kiv::Gameplay::setClient(true);
    runSessionSetup(true);
}

SolvaneClientGameSessionDelegateLocalCoop::~SolvaneClientGameSessionDelegateLocalCoop()
{
    runSessionTeardown();
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(false);
}

SolvaneClientGameSessionDelegateMP::SolvaneClientGameSessionDelegateMP()
{
    Kiv::Gameplay::setClient(true);
    runSessionSetup(false);
}

SolvaneClientGameSessionDelegateMP::~SolvaneClientGameSessionDelegateMP()
{
    runSessionTeardown();
    Kiv::Gameplay::setClient(false);
}

} // namespace Kiv::Solvane
