#pragma once
// Finding the level's navigation meshes (CNavMesh components) by id or by a
// point they cover, placing points on a mesh, and the destination solver of
// dashes and knockbacks. Projections look within 0.25 sideways unless said
// otherwise; the solver's ray casts use half-extents (0.25, 10, 0.25).
// Frame thread only.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CNavMesh;

// The first live CNavMesh (slot order) whose mesh id (the FNV-1a hash of its
// name) equals the id, or null.
CNavMesh* findNavMeshById(uint32_t id);
// The navigation-manager slot of the first live CNavMesh (slot order) whose
// mesh has a polygon within the default half-extents of the point; -1 when
// none has.
int32_t findNavMeshContaining(const Kiv::Math::Vector3& point);

// Whether a polygon of the mesh lies straight above or below the point.
bool isOnNavMesh(int32_t mesh, const Kiv::Math::Vector3& point);
// The first point from start toward end that projects onto the mesh within
// `step`: start, then points `step` apart, the last try exactly at end.
// False, out untouched, when none does.
bool findFirstProjectablePoint(int32_t mesh, const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& end,
                               Kiv::Math::Vector3* out, float step);
// A point toward `point` that the actor can reach on its mesh: the
// projection (within `step`) of the point itself, else of points `step`
// apart on the way to the actor; the actor's position when none projects
// before the actor is reached (or the actor has no mesh).
Kiv::Math::Vector3 findPointTowardActor(CActor* actor, const Kiv::Math::Vector3& point, float step);
// Projects onto the actor's mesh (mesh 0 when it has none) within 10.
bool projectForActor(CActor* actor, const Kiv::Math::Vector3& point, Kiv::Math::Vector3* out);
// Projects within 1.
bool projectPoint(const Kiv::Math::Vector3& point, Kiv::Math::Vector3* out, int32_t mesh);
// A random reachable point within the radius (NavigationManager::randomPointNear).
bool randomPointNear(const Kiv::Math::Vector3& point, Kiv::Math::Vector3* out, int32_t mesh, float radius);

// Where a dash or knockback from start toward destination ends.
struct MoveDestinationQuery {
    MoveDestinationQuery(const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& destination, int32_t navMesh)
        : mStart(start), mDestination(destination), mNavMesh(navMesh)
    {
    }

    Kiv::Math::Vector3 mStart;
    Kiv::Math::Vector3 mDestination;
    float mMaxDistance = 0.0f;
    // Moves the destination along the path (negative: back toward the start).
    float mOffset = 0.0f;
    int32_t mNavMesh;
    uint8_t mNavMode = 0;    // 0: the path is checked by ray cast, 1: by projection
    uint8_t mbSideProbe = 0; // ray mode: a blocked path is tried 0.2 to each side
    uint8_t mbProjectDestination = 0;
    uint8_t mbAllowBackOffset = 0; // a negative offset may pass the start
    uint8_t mbRetreatToDestination = 0;
};

// Writes the end point to out (always on the mesh when anything projects;
// the start otherwise). blocked is set to 1 when the way was found blocked
// but a way round or a substitute was taken (projection mode writes whether
// the straight way is blocked); hit, when given, whether the ray-cast mode
// stopped at an obstacle.
void solveMoveDestination(const MoveDestinationQuery& query, Kiv::Math::Vector3* out, uint8_t* blocked,
                          uint8_t* hit);

} // namespace Kiv::Gameplay
