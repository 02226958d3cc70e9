#pragma once
// A gameplay world for the game's tests: the engine's and the game's
// components, started as a client starts it, torn down with the fixture.
// Components are made directly (no actor definitions).
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldSetup.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"

namespace Kiv::Solvane::Testing {

// The engine's gameplay components, then the game's.
inline void registerAllComponents(Kiv::Gameplay::ComponentRegistry& registry)
{
    // Tests keep more players in one world than a match holds.
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CPlayerInfo"), 16);
    Kiv::Gameplay::registerGameplayComponents(registry);
    registerSolvaneComponents(registry);
}

class SolvaneWorld {
public:
    explicit SolvaneWorld(void (*registration)(Kiv::Gameplay::ComponentRegistry&) = &registerAllComponents)
    {
        using namespace Kiv::Gameplay;
        setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
        // The answer is about the world's worker queues, which tests do
        // without.
        static_cast<void>(initGameplayWorld(16u << 20, registration, false, 1u << 16, 1u << 16));
        WorldConfig config;
        config.setDefaults();
        config.immediateActions = 1;
        config.localPlayerAuthority = 1;
        config.networkedSession = 0;
        mbReady = startWorld(config) != nullptr;
    }
    ~SolvaneWorld()
    {
        using namespace Kiv::Gameplay;
        stopWorld();
        resetWorld();
        shutdownGameplayWorld();
        setDefinitionPoolOps(nullptr);
        setServer(false);
        setClient(false);
        setLocalPlayerAuthority(false);
        setNetworkedSession(false);
    }
    SolvaneWorld(const SolvaneWorld&) = delete;
    SolvaneWorld& operator=(const SolvaneWorld&) = delete;

    bool ready() const { return mbReady; }

private:
    bool mbReady = false;
};

} // namespace Kiv::Solvane::Testing
