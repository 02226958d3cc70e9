#pragma once
// Finding the level's navigation meshes (CNavMesh components) by id or by a
// point they cover. Frame thread only.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CNavMesh;

// The first live CNavMesh (slot order) whose mesh id (the FNV-1a hash of its
// name) equals the id, or null.
CNavMesh* findNavMeshById(uint32_t id);
// The navigation-manager slot of the first live CNavMesh (slot order) whose
// mesh has a polygon within the default half-extents of the point; -1 when
// none has.
int32_t findNavMeshContaining(const Kiv::Math::Vector3& point);

} // namespace Kiv::Gameplay
