#pragma once
// A floor for a scene's actors to move on and an actor's movement on it: a
// flat mesh of 40 by 40 around the origin in navigation slot 0, named
// kFloorMesh (made once per navigation manager), and an authoritative
// movement controller that takes the actor's own agent over, so that only
// it moves the actor. Test support
// only; the caller destroys the navigation manager when the scene ends.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/NavMeshBuilder.h"

#include <cstdint>
#include <vector>

namespace Kiv::Testing {

// The name agents walking on the floor give as their mesh.
constexpr const char* kFloorMesh = "ScenarioFloor";

// False when the floor or the controller cannot be made. The agent's
// settings (its speed first) and the speed modifier are optional: without a
// definition the actor only moves where an order carries its own speed.
inline bool makeMovable(Kiv::Gameplay::CActor* actor, const Kiv::Gameplay::NavAgentDefinition* definition = nullptr,
                        Kiv::Gameplay::CNavAgent::SpeedModifier modifier = nullptr)
{
    using namespace Kiv::Gameplay;
    NavigationManager* navigation = NavigationManager::current() ? NavigationManager::current() : NavigationManager::create();
    if (!navigation || !actor)
        return false;
    if (!navigation->mesh(0)) {
        NavMeshBuilder builder;
        builder.addFloor(-20.0f, -20.0f, 20.0f, 20.0f);
        const std::vector<uint8_t> blob = builder.buildBlob();
        if (blob.empty() || navigation->addNavMesh(0, blob.data(), uint32_t(blob.size())) != 0)
            return false;
    }
    const uint32_t floorName = Kiv::Base::hashFnv1a(kFloorMesh);
    if (!CNavMesh::findByName(floorName)) {
        auto* mesh = componentAs<CNavMesh>(spawnComponent(CNavMesh::sTypeIndex, nullptr));
        if (!mesh)
            return false;
        mesh->mSlot = 0;
        mesh->mNameHash = floorName;
    }
    auto* controller =
        static_cast<MovementController*>(createComponent(actor, CMovementControllerAuthoritative::sTypeIndex));
    if (!controller)
        return false;
    controller->init(definition, modifier, nullptr);
    controller->setNavMeshSlot(0);
    return true;
}

} // namespace Kiv::Testing
