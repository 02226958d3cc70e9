#pragma once
// A gameplay world for the game's tests, started through the role start-up
// as a local session starts it (host unless asked): every component type,
// the role's services and its session. Only the fixture's capacities
// differ. Components are made directly (no actor definitions). Torn down
// with the fixture.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/RoleWorld.h"

namespace Kiv::Solvane::Testing {

// The test world's capacity overrides: tests keep more players in one world
// than a match holds.
inline void setTestCapacities(Kiv::Gameplay::ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CPlayerInfo"), 16);
}

// The test capacities and the one component table of every role, for a
// world set up without the role start-up (and callbacks that end with it).
inline void registerAllComponents(Kiv::Gameplay::ComponentRegistry& registry)
{
    setTestCapacities(registry);
    Kiv::Solvane::registerComponentTypes(registry);
}

// The options of a test world of the role: the capacities; a client is a
// client of a remote server (a networked session). A world on the shipped
// data starts with the build's records loaded into pool 0.
inline Kiv::Testing::RoleWorldOptions testWorldOptions(
    void (*capacities)(Kiv::Gameplay::ComponentRegistry&), Kiv::Solvane::GameRole role = Kiv::Solvane::GameRole::kHost,
    void (*testTypes)(Kiv::Gameplay::ComponentRegistry&) = nullptr, bool shippedData = false)
{
    Kiv::Testing::RoleWorldOptions options;
    options.mpCapacities = capacities;
    options.mpTestTypes = testTypes;
    options.mbShippedData = shippedData;
    if (role == Kiv::Solvane::GameRole::kClient) {
        options.mbHasConfig = true;
        options.mConfig = Kiv::Solvane::roleWorldConfig();
        options.mConfig.networkedSession = 1;
    }
    return options;
}

class SolvaneWorld {
public:
    // The test's own component types, if any, follow the game's.
    explicit SolvaneWorld(void (*capacities)(Kiv::Gameplay::ComponentRegistry&) = &setTestCapacities,
                          Kiv::Solvane::GameRole role = Kiv::Solvane::GameRole::kHost,
                          void (*testTypes)(Kiv::Gameplay::ComponentRegistry&) = nullptr, bool shippedData = false)
        : mWorld(role, testWorldOptions(capacities, role, testTypes, shippedData))
    {
    }
    SolvaneWorld(const SolvaneWorld&) = delete;
    SolvaneWorld& operator=(const SolvaneWorld&) = delete;

    bool ready() const { return mWorld.ready(); }

private:
    Kiv::Testing::RoleWorld mWorld;
};

} // namespace Kiv::Solvane::Testing
