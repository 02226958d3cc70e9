/*
 * Turns a flat rectangle into a serialized navigation mesh, registers those bytes with the
 * manager, and records the returned slot and the name hash on a new component under the level.
 */
#include "KivGameplay/Common/Tests/FloorNavMesh.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

void addFloorNavMesh(NavigationManager* manager, Component* level, const FloorRect& floor, uint32_t nameHash,
                     CNavMesh** mesh)
{
    NavMeshBuilder builder;
    builder.addFloor(floor.minX, floor.minZ, floor.maxX, floor.maxZ);
    const std::vector<uint8_t> blob = builder.buildBlob();
    ASSERT_FALSE(blob.empty());
    auto* created = static_cast<CNavMesh*>(createComponent(level, CNavMesh::sTypeIndex));
    // Written before the null check, since a failed assertion returns at once: the caller's
    // pointer then becomes null rather than staying unset.
    if (mesh)
        *mesh = created;
    ASSERT_NE(created, nullptr);
    created->mSlot = manager->addNavMesh(NavigationManager::kAnySlot, blob.data(), uint32_t(blob.size()));
    ASSERT_NE(created->mSlot, -1);
    created->mNameHash = nameHash;
}

} // namespace Kiv::Testing
