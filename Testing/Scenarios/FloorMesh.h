#pragma once
// The walk mesh of a scenario's level: the builder's floors as a CNavMesh
// under the level, added to the navigation and named as the fighters'
// navigation agents name theirs.
namespace Kiv::Gameplay {
class CLevel;
class CNavMesh;
class NavigationManager;
}

namespace Kiv::Testing {

class NavMeshBuilder;

// The mesh, holding its navigation slot; null without a navigation, floors
// or room for the component.
Kiv::Gameplay::CNavMesh* addFloorMesh(Kiv::Gameplay::CLevel* level, Kiv::Gameplay::NavigationManager* navigation,
                                      const NavMeshBuilder& builder);

} // namespace Kiv::Testing
