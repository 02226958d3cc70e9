#pragma once
// Test scenes of the gameplay world: a world with the gameplay components,
// started with the client's configuration, the built-in archetypes
// registered, and actor definitions ("SimpleActor" records in a DEF0 blob)
// loaded into definition pool 0. Actors come from the archetypes.
#include "KivBase/Math/Vector.h"

#include <cstdint>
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

class ActorScene {
public:
    using Registration = void (*)(Kiv::Gameplay::ComponentRegistry& registry);

    // Sets the world up (the gameplay components, or the given
    // registration), starts it as the client does, registers the built-in
    // archetypes and loads the actors' definitions.
    explicit ActorScene(const std::vector<TestActor>& actors, Registration registration = nullptr);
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

private:
    bool mbLoaded = false;
};

} // namespace Kiv::Testing
