#pragma once
// Test scenes of the gameplay world and actor definitions ("SimpleActor"
// records in a DEF0 blob) loaded into definition pool 0. Actors come from
// the archetypes. A scene of the game starts by the role start-up (the
// game's component types, the role's services and session); the engine's
// own tests use a world of the engine's types alone.
#include "Client/App/RoleStartup.h"
#include "KivBase/Math/Vector.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
class ComponentRegistry;
struct WorldConfig;
}

namespace Kiv::Testing {

struct TestLocator {
    std::string name; // empty: unnamed
    std::vector<std::string> aliases;
    Kiv::Math::Vector3 position;
    Kiv::Math::Vector3 rotation; // degrees
};

struct TestAbility {
    TestAbility() = default;
    TestAbility(std::string abilityName, std::string keyName = {}) : name(std::move(abilityName)), key(std::move(keyName))
    {
    }

    std::string name;
    std::string key; // empty: none
    // The charge: a named one is shared by the actor's abilities naming it.
    std::string charge; // empty: a private charge
    float maxCharges = 1.0f;
    float rechargeDuration = -1.0f; // negative: no gradual recharge
    float useCooldown = 0.0f;
    float refillCooldown = 0.0f;
    float refillAmount = 1.0f;
    bool startsEmpty = false;
    bool consumeWhole = false;
    int32_t rounding = 0;
    bool exclusive = false;
    bool ignoresSetBlock = false;
    bool usableWhileDisabled = false;
    float baseRange = 0.0f;
    // The player's aim and input settings.
    int32_t aimMode = 0;
    float aimConeAngle = 0.0f;
    float aimPriorityConeAngle = 0.0f;
    float inputBufferTime = 0.0f;
    bool repeatWhileHeld = false;
    bool chainDash = false;
    // The aim indicator: 0 none, 1 circle, 2 line, 3 cone; the line's
    // width, the cone's opening (degrees) and the circle's radius.
    int32_t aimIndicatorShape = 0;
    float aimIndicatorWidth = 0.0f;
    float aimIndicatorAngle = 0.0f;
    float aimIndicatorRadius = 0.0f;
};

struct TestActor {
    std::string name; // the symbol; its FNV-1a hash is the definition id
    float radius = 0.5f;
    std::vector<TestLocator> locators;
    std::vector<TestAbility> abilities;
    std::string navMesh;
};

// An actor of the name without a body (radius 0).
inline TestActor bodilessActor(const char* name)
{
    TestActor actor;
    actor.name = name;
    actor.radius = 0.0f;
    return actor;
}

// A DEF0 blob holding the actor definitions, each under its name.
std::string actorDefinitionBlob(const std::vector<TestActor>& actors);

// The client's configuration: defaults, then immediate actions and local
// player authority on.
Kiv::Gameplay::WorldConfig clientWorldConfig();

using Registration = void (*)(Kiv::Gameplay::ComponentRegistry& registry);

// A standard actor of the definition named, spawned through the world's
// archetype registry; null without a registry or when the spawn fails.
Kiv::Gameplay::CActor* spawnStandardActor(const std::string& definition, const Kiv::Math::Vector3& position,
                                          const Kiv::Math::Vector3& facing);

// The role scenes of the game start in: the host for a run, the client for
// a replay peer (the runner sets it).
Kiv::Solvane::GameRole sceneRole();
void setSceneRole(Kiv::Solvane::GameRole role);

// How a scene of the game starts: the fixture's own types (probes,
// recorders), registered after the game's, its role, and whether it loads
// the game's own data (RoleWorldOptions::mbShippedData) before the scene's
// actors.
struct SceneRole {
    Registration mpTestTypes = nullptr;
    Kiv::Solvane::GameRole mRole = sceneRole();
    bool mbShippedData = false;
};

class ActorScene {
public:
    using Registration = Kiv::Testing::Registration;

    // An engine world: the gameplay components (or the given registration),
    // started as the client does, the built-in archetypes registered.
    explicit ActorScene(const std::vector<TestActor>& actors, Registration registration = nullptr);
    // A world of the game started in the role (the game's component types,
    // then the fixture's, the role's services and session).
    ActorScene(const std::vector<TestActor>& actors, const SceneRole& start);
    ~ActorScene();
    ActorScene(const ActorScene&) = delete;
    ActorScene& operator=(const ActorScene&) = delete;

    bool loaded() const { return mbLoaded; }
    // A standard actor of the definition named, or null.
    Kiv::Gameplay::CActor* spawnStandard(const std::string& definition,
                                         const Kiv::Math::Vector3& position = {0.0f, 0.0f, 0.0f},
                                         const Kiv::Math::Vector3& facing = {0.0f, 0.0f, 1.0f});
    // Begins a world frame of the given game delta (a new frame number).
    void advance(float delta);
    // Loads further actor definitions into pool 0; loaded() tells whether
    // the last load succeeded.
    void loadActors(const std::vector<TestActor>& actors);

private:

    std::unique_ptr<RoleWorld> mpWorld;
    bool mbLoaded = false;
};

} // namespace Kiv::Testing
