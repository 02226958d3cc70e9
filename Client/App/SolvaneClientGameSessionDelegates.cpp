#include "Client/App/SolvaneClientGameSessionDelegates.h"

#include "Client/App/ClientBlocks.h"
#include "Client/App/ClientTimelineElements.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/GameModule.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

void runSessionSetup(bool withAuthority)
{
    // Types first (attribute schema, behaviour registry, the archetype
    // registry the world start made), then the game's block registrars, the
    // client's own blocks, the archetypes — their extensions only where this
    // process holds the authority — and the static definitions.
    registerGameplayTypes();
    registerSharedBlocks();
    if (withAuthority)
        registerAuthorityBlocks();
    registerClientBlocks();
    registerClientTimelineElements();
    Kiv::Gameplay::registerBuiltinArchetypes();
    registerArchetypes();
    if (withAuthority)
        registerArchetypeExtensions();
    registerDefinitions();
}

void runSessionTeardown()
{
    clearRegistries();
    unregisterGameplayTypes();
}

SolvaneClientGameSessionDelegateLocalCoop::SolvaneClientGameSessionDelegateLocalCoop()
{
    enableServerRole();
    Kiv::Gameplay::setClient(true);
    runSessionSetup(true);
}

SolvaneClientGameSessionDelegateLocalCoop::~SolvaneClientGameSessionDelegateLocalCoop()
{
    runSessionTeardown();
    Kiv::Gameplay::setClient(false);
    disableServerRole();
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
