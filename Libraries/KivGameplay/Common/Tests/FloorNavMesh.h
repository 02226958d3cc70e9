#pragma once
// A navigation mesh for scene tests: one flat floor, loaded into the
// navigation manager and held by a CNavMesh component under a level.
#include <cstdint>

namespace Kiv::Gameplay {
class CNavMesh;
class Component;
class NavigationManager;
}

namespace Kiv::Testing {

// The rectangle from (minX, minZ) to (maxX, maxZ), at height 0.
struct FloorRect {
    float minX;
    float minZ;
    float maxX;
    float maxZ;
};

// Builds the floor's mesh, adds it to the manager in any free slot and
// creates a CNavMesh under the level holding that slot, named nameHash. A
// step that fails is a fatal test failure (call it under
// ASSERT_NO_FATAL_FAILURE where the test must stop); mesh, when given, gets
// the component as soon as it exists.
void addFloorNavMesh(Kiv::Gameplay::NavigationManager* manager, Kiv::Gameplay::Component* level, const FloorRect& floor,
                     uint32_t nameHash, Kiv::Gameplay::CNavMesh** mesh = nullptr);

} // namespace Kiv::Testing
