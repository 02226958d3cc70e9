#pragma once
// A world for a test, scenario or benchmark, started the way the program
// starts its own: the game's component types (after the fixture's capacity
// overrides), the role start-up and, unless asked not to, the role's
// session set-up. Only the fixture data differs from a real run. Torn down
// in reverse with the object.
#include "Client/App/RoleStartup.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Testing {

struct RoleWorldOptions {
    // Capacity overrides set before the game's own (the first setting for a
    // name wins); null: none.
    void (*mpCapacities)(Kiv::Gameplay::ComponentRegistry& registry) = nullptr;
    // The fixture's own types and message handlers (recorders, probes),
    // registered after the game's; null: none.
    void (*mpFixtureTypes)(Kiv::Gameplay::ComponentRegistry& registry) = nullptr;
    uint32_t mBlockBytes = 16u << 20;
    uint32_t mDefinitionBytes = 1u << 16;
    // The world start record; the client application's when not given.
    bool mbHasConfig = false;
    Kiv::Gameplay::WorldConfig mConfig{};
    // Runs the role's session set-up (schema, blocks, archetypes,
    // definitions).
    bool mbSession = true;
};

// The host where the world holds the authority, else a client.
inline Kiv::Solvane::GameRole hostOrClient(bool authority)
{
    return authority ? Kiv::Solvane::GameRole::kHost : Kiv::Solvane::GameRole::kClient;
}

class RoleWorld {
public:
    explicit RoleWorld(Kiv::Solvane::GameRole role, const RoleWorldOptions& options = {});
    ~RoleWorld();
    RoleWorld(const RoleWorld&) = delete;
    RoleWorld& operator=(const RoleWorld&) = delete;

    // The world and its services started.
    bool ready() const { return mbReady; }
    Kiv::Solvane::GameRole role() const { return mRole; }

private:
    Kiv::Solvane::GameRole mRole;
    bool mbReady = false;
    bool mbSession = false;
};

} // namespace Kiv::Testing
