/*
 * Turns the builder's floors into a navigation blob, adds it to the navigation and records the
 * slot and the default spawn mesh name on a CNavMesh spawned under the level.
 */
#include "Testing/Scenarios/FloorMesh.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/NavMeshBuilder.h"

#include <vector>

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

CNavMesh* addFloorMesh(CLevel* level, NavigationManager* navigation, const NavMeshBuilder& builder)
{
    const std::vector<uint8_t> blob = builder.buildBlob();
    auto* mesh = componentAs<CNavMesh>(spawnComponent(CNavMesh::sTypeIndex, level));
    if (!navigation || blob.empty() || !mesh)
        return nullptr;
    // With kAnySlot the caller picks no slot, so the one returned has to be kept on the component.
    mesh->mSlot = navigation->addNavMesh(NavigationManager::kAnySlot, blob.data(), uint32_t(blob.size()));
    mesh->mNameHash = kDefaultSpawnMeshId;
    return mesh;
}

} // namespace Kiv::Testing
