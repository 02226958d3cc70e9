#pragma once
// The process-wide navigation manager: eight slots of Detour navigation
// meshes, each with a query of its own, and one query filter shared by all
// (area costs 1.0, every polygon flag but bit 0). Levels load their meshes
// into slots; gameplay snaps points onto a mesh, tests whether a point lies on
// it, picks random points and casts rays along the walkable surface.
//
// Frame thread only: a query keeps search state between calls.
#include "KivBase/Math/Vector.h"

#include <cstdint>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace Kiv::Gameplay {

class NavigationManager {
public:
    static constexpr int32_t kSlotCount = 8;
    static constexpr int32_t kAnySlot = -1;
    // Half-extents of a nearest-polygon search when none are given.
    static constexpr Math::Vector3 kDefaultHalfExtents{0.25f, 0.25f, 0.25f};

    // Makes the manager (all slots free) current, unless one exists already;
    // returns it (null without memory).
    static NavigationManager* create();
    // Frees every loaded mesh and the queries and clears the pointer.
    static void destroy();
    // The current manager, or null.
    static NavigationManager* current();

    NavigationManager(const NavigationManager&) = delete;
    NavigationManager& operator=(const NavigationManager&) = delete;

    // Loads a mesh blob (NavMeshBlob.h) into a slot and returns the slot.
    // kAnySlot takes the first free slot. A slot in use has its mesh freed
    // first. -1 for a slot outside 0-7, when no slot is free, or when the
    // blob does not load (the slot is then left free).
    int32_t addNavMesh(int32_t slot, const void* blob, uint32_t size);
    // Frees the slot's mesh and the slot.
    void removeNavMesh(int32_t slot);

    // The polygon nearest to the point within the half-extents (default
    // kDefaultHalfExtents) and the closest point on it. False, outputs
    // untouched, when there is none or a Detour call fails.
    bool findNearest(int32_t slot, const Math::Vector3& point, uint32_t* outPolygon,
                     Math::Vector3* outPoint, const Math::Vector3* halfExtents);
    // Whether a polygon lies straight above or below the point.
    bool isOnNavMesh(int32_t slot, const Math::Vector3& point);
    // The mesh height at the nearest polygon within the half-extents
    // (default kDefaultHalfExtents): writes the height and, when asked, the
    // nearest point. False, nothing written, without a polygon there.
    bool getHeight(int32_t slot, const Math::Vector3& point, float* outHeight, Math::Vector3* outNearest,
                   const Math::Vector3* halfExtents);
    // The nearest point of a polygon within radius sideways, at any height.
    bool projectToNavMesh(int32_t slot, const Math::Vector3& point, Math::Vector3* out, float radius);
    // A point on the mesh near the centre: up to three random points of the
    // disc of the radius (C library generator) tried straight above and
    // below, then the projection of the centre itself.
    bool randomPointNear(int32_t slot, const Math::Vector3& centre, Math::Vector3* out, float radius);
    // Whether the straight walk from start to end stays on the mesh.
    // The fraction (when given) gets how far the walk got, 0 to 1, and 0 on
    // failure; the normal (when given) the normal of the edge hit.
    bool raycast(int32_t slot, const Math::Vector3& start, const Math::Vector3& end,
                 float* outFraction, Math::Vector3* outNormal, const Math::Vector3* halfExtents);
    // The same in the ground plane: points (x, z) at height 0, normal (x, z).
    bool raycast2D(int32_t slot, const Math::Vector2& start, const Math::Vector2& end,
                   float* outFraction, Math::Vector2* outNormal, const Math::Vector3* halfExtents);

    // The slot's mesh (null when free or out of range), and a number that
    // changes with every mesh loaded into the slot (0 when free).
    dtNavMesh* mesh(int32_t slot) const;
    uint32_t meshSerial(int32_t slot) const;

private:
    NavigationManager() = default;
    ~NavigationManager();
    bool allocate();
    void freeSlot(int32_t slot);
    // The slot's query when the slot is 0-7 and holds a mesh; null (logged)
    // otherwise.
    dtNavMeshQuery* queryFor(int32_t slot) const;

    dtNavMesh* mpMeshes[kSlotCount] = {};
    dtNavMeshQuery* mpQueries[kSlotCount] = {};
    dtQueryFilter* mpFilter = nullptr;
    uint32_t mSerials[kSlotCount] = {};
};

} // namespace Kiv::Gameplay
