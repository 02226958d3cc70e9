#pragma once
// A test scene started through the role start-up (host unless asked): the
// game's world and session with the actors' definitions ("SimpleActor"
// records) loaded into definition pool 0. Actors come from the archetypes.
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

class RoleScene {
public:
    using Capacities = void (*)(Kiv::Gameplay::ComponentRegistry& registry);

    explicit RoleScene(const std::vector<Kiv::Testing::TestActor>& actors, Capacities capacities = &setTestCapacities,
                       Kiv::Solvane::GameRole role = Kiv::Solvane::GameRole::kHost)
        : mWorld(role, sceneOptions(actors, capacities))
    {
    }
    RoleScene(const RoleScene&) = delete;
    RoleScene& operator=(const RoleScene&) = delete;

    bool loaded() const { return mWorld.ready(); }

    // A standard actor of the definition named, or null.
    Kiv::Gameplay::CActor* spawnStandard(const std::string& definition,
                                         const Kiv::Math::Vector3& position = {0.0f, 0.0f, 0.0f},
                                         const Kiv::Math::Vector3& facing = {0.0f, 0.0f, 1.0f})
    {
        return Kiv::Testing::spawnStandardActor(definition, position, facing);
    }
    // Begins a world frame of the given game delta (a new frame number).
    void advance(float delta)
    {
        const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
        Kiv::Gameplay::beginWorldFrame(milliseconds, milliseconds, Kiv::Gameplay::getFrameNumber() + 1, delta, delta);
    }

private:
    static Kiv::Testing::RoleWorldOptions sceneOptions(const std::vector<Kiv::Testing::TestActor>& actors,
                                                       Capacities capacities)
    {
        Kiv::Testing::RoleWorldOptions options = testWorldOptions(capacities);
        options.mBlockBytes = 24u << 20;
        options.mDefinitionBytes = 1u << 20;
        options.mDefinitionBlob = Kiv::Testing::actorDefinitionBlob(actors);
        return options;
    }

    Kiv::Testing::RoleWorld mWorld;
};

} // namespace Kiv::Solvane::Testing
