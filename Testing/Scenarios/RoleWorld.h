#pragma once
// A world for a test, scenario or benchmark, started the way the program
// starts its own: the game's component types (after the fixture's capacity
// overrides), the role start-up and, unless asked not to, the role's
// session set-up. Only the fixture data differs from a real run. Worlds of
// the roles that present (host and client) get the light manager the
// presentation module makes at start; the renderer itself is left out.
// Torn down in reverse with the object.
#include "Client/App/RoleStartup.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Testing {

struct RoleWorldOptions {
    // Capacity overrides set before the game's own (the first setting for a
    // name wins); null: none. A callback that registers types itself (one
    // ending with the game's registerComponentTypes) makes the table: the
    // types are then not registered again.
    void (*mpCapacities)(Kiv::Gameplay::ComponentRegistry& registry) = nullptr;
    // The test's own component types, registered after the game's; null:
    // none.
    void (*mpTestTypes)(Kiv::Gameplay::ComponentRegistry& registry) = nullptr;
    // The world's component types in place of the game's, for a world that
    // measures the world frame itself over types of its own (no session:
    // the game's blocks and archetypes need the game's types); null: the
    // game's types.
    void (*mpComponentTypes)(Kiv::Gameplay::ComponentRegistry& registry) = nullptr;
    // Starts the world's default worker queues.
    bool mbWorkerQueues = false;
    uint32_t mBlockBytes = 24u << 20;
    uint32_t mDefinitionBytes = 1u << 16;
    // The world start record; the client application's when not given.
    bool mbHasConfig = false;
    Kiv::Gameplay::WorldConfig mConfig{};
    // Runs the role's session set-up (schema, blocks, archetypes,
    // definitions).
    bool mbSession = true;
    // A definition blob (DEF0) loaded into definition pool 0 once the world
    // has started; empty: none. The world is not ready when it does not load.
    std::string mDefinitionBlob{};
    // The game's own data: the build's packed Data/ mounted and every
    // definition document of its ROOT bundle loaded into pool 0 (before the
    // blob, which then adds the fixture's own records), in a pool of at least
    // kShippedDefinitionBytes. The world is not ready when it does not load.
    bool mbShippedData = false;
};

constexpr uint32_t kShippedDefinitionBytes = 4u << 20;

// The role scenes start in (ActorScene.h).
Kiv::Solvane::GameRole sceneRole();

// Where the world holds the authority: the host, or the dedicated server
// when the scenes run in the server role (the same scene without
// presentation); else a client.
inline Kiv::Solvane::GameRole hostOrClient(bool authority)
{
    if (!authority)
        return Kiv::Solvane::GameRole::kClient;
    return sceneRole() == Kiv::Solvane::GameRole::kServer ? Kiv::Solvane::GameRole::kServer
                                                          : Kiv::Solvane::GameRole::kHost;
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
    bool mbShippedData = false;
    bool mbResponseRules = false;
    bool mbLightManager = false;
};

} // namespace Kiv::Testing
