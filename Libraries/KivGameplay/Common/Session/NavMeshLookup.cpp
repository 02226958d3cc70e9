/*
 * Finds navigation meshes and projects points onto them, mostly through the current
 * NavigationManager; without one the functions return their failure or fallback value. Mesh
 * lookups scan the live CNavMesh components in slot order. solveMoveDestination shifts the wanted
 * destination by an offset, may replace it when it is off the mesh, then has solveByRay or
 * solveByProjection find a reachable point, depending on mNavMode. Both work through MeshView,
 * which binds one mesh to the manager for the length of a solve.
 */
#include "KivGameplay/Common/Session/NavMeshLookup.h"

#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kiv::Gameplay {

namespace {

// Calls visit on each live CNavMesh in slot order until it answers true;
// answers that mesh or null.
template <class Visit>
CNavMesh* firstMesh(Visit visit)
{
    const ComponentType* type = getComponentType(CNavMesh::sTypeIndex);
    if (!type || !type->hasPool())
        return nullptr;
    // The used part of the slot list is not kept sorted between frames.
    std::vector<uint16_t> slots(type->mpSlotList + type->firstUsedPosition(), type->mpSlotList + type->capacity());
    // Sorting the copy leaves the type's own list alone and makes the lowest slot win when several
    // meshes match.
    std::sort(slots.begin(), slots.end());
    for (uint16_t slot : slots) {
        Component* component = type->instanceAt(slot);
        if (component->isPendingDestroy())
            continue;
        auto* mesh = static_cast<CNavMesh*>(component);
        if (visit(mesh))
            return mesh;
    }
    return nullptr;
}

} // namespace

CNavMesh* findNavMeshById(uint32_t id)
{
    return firstMesh([id](CNavMesh* mesh) { return mesh->getNameHash() == id; });
}

int32_t findNavMeshContaining(const Kiv::Math::Vector3& point)
{
    NavigationManager* navigation = NavigationManager::current();
    if (!navigation)
        return -1;
    CNavMesh* found = firstMesh([&](CNavMesh* mesh) {
        // Passing over negative slots also keeps a match from being mistaken for the -1 that means
        // no mesh.
        if (mesh->getSlot() < 0)
            return false;
        uint32_t polygon = 0;
        Kiv::Math::Vector3 nearest;
        // Only the success of the search counts; the polygon and nearest point are dropped.
        return navigation->findNearest(mesh->getSlot(), point, &polygon, &nearest, nullptr);
    });
    return found ? found->getSlot() : -1;
}

} // namespace Kiv::Gameplay

namespace Kiv::Gameplay {

namespace {

using Kiv::Math::Vector3;

constexpr float kProjectExtent = 0.25f;
constexpr Vector3 kRayHalfExtents{0.25f, 10.0f, 0.25f};
// Compared with a squared distance, so moves shorter than 0.25 count as short.
constexpr float kShortMoveSq = 0.0625f;
constexpr float kOffsetEpsilon = 1.1920929e-7f;
constexpr float kSideProbe = 0.2f;
constexpr float kStepBack = 3.0f;
constexpr float kRetreatStep = 0.25f;

Vector3 add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 scale(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float length(const Vector3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// Leaves out y, so height differences do not count as distance.
float groundLength(const Vector3& a) { return std::sqrt(a.x * a.x + a.z * a.z); }
// a + (b - a) x t
Vector3 along(const Vector3& a, const Vector3& b, float t) { return add(a, scale(sub(b, a), t)); }

// The solver's view of one mesh.
class MeshView {
public:
    // Fetches the manager once. If there is none, project and ray both answer false, and the
    // solver falls back to the start.
    explicit MeshView(int32_t mesh) : mpNavigation(NavigationManager::current()), mMesh(mesh) {}

    bool project(const Vector3& point, Vector3* out, float extent = kProjectExtent) const
    {
        return mpNavigation && mpNavigation->projectToNavMesh(mMesh, point, out, extent);
    }
    // True when clear; the fraction of the way reached otherwise.
    bool ray(const Vector3& from, const Vector3& to, float* fraction) const
    {
        *fraction = 0.0f;
        if (!mpNavigation)
            return false;
        // The fraction is overwritten with 1 on a clear ray, so callers can pass it to along
        // without checking the answer: they get the end point or the place where the ray stopped.
        const bool clear = mpNavigation->raycast(mMesh, from, to, fraction, nullptr, &kRayHalfExtents);
        if (clear)
            *fraction = 1.0f;
        return clear;
    }

private:
    NavigationManager* mpNavigation;
    int32_t mMesh;
};

// Follows the straight line from start to target. A blocked line ends where the ray stopped,
// unless side probing finds a way past. The chosen point must still project onto the mesh;
// otherwise the answer is false and the caller keeps the start, though hit has been written by
// then.
bool solveByRay(const MoveDestinationQuery& query, const MeshView& mesh, const Vector3& direction,
                const Vector3& start, const Vector3& target, Vector3* candidate, uint8_t* blocked, uint8_t* hit)
{
    float t0 = 0.0f;
    uint8_t hitWall = 0;
    if (mesh.ray(start, target, &t0)) {
        *candidate = target;
    } else if (!query.mbSideProbe) {
        *candidate = along(start, target, t0);
        hitWall = 1;
    } else {
        // Turns the direction a quarter circle on the ground: (1, 0, 0) gives an offset of (0, 0,
        // 0.2), so the two probes run 0.2 to either side of the line.
        const Vector3 side = scale(Vector3{-direction.z, direction.y, direction.x}, kSideProbe);
        float t1 = 0.0f;
        float t2 = 0.0f;
        // One clear side ray is enough to keep the full target, marked as blocked. If both fail,
        // the longest of the three fractions is used on the middle line: 0.4, 0.7 and 0.5 stop it
        // at 0.7 of the way.
        if (mesh.ray(add(start, side), add(target, side), &t1) || mesh.ray(sub(start, side), sub(target, side), &t2)) {
            *blocked = 1;
            *candidate = target;
        } else {
            *candidate = along(start, target, std::max(t0, std::max(t1, t2)));
            hitWall = 1;
        }
    }
    if (hit)
        *hit = hitWall;
    Vector3 projected;
    if (!mesh.project(*candidate, &projected))
        return false;
    *candidate = projected;
    return true;
}

// Makes up to three attempts: the target itself, then a ray from the projected destination toward
// the target, then points stepped back from the target toward the start. Only the first attempt
// writes blocked.
bool solveByProjection(const MeshView& mesh, const Vector3& start, const Vector3& destination, const Vector3& target,
                       Vector3* candidate, uint8_t* blocked)
{
    Vector3 projected;
    float fraction = 0.0f;
    if (mesh.project(target, &projected)) {
        *candidate = projected;
        *blocked = mesh.ray(start, target, &fraction) ? 0 : 1;
        return true;
    }
    // An unshifted target equals the destination, whose projection has just failed, so this
    // attempt would only repeat it.
    if (target.x != destination.x || target.y != destination.y || target.z != destination.z) {
        Vector3 onMesh;
        if (mesh.project(destination, &onMesh)) {
            mesh.ray(onMesh, target, &fraction);
            if (mesh.project(along(onMesh, target, fraction), &projected)) {
                *candidate = projected;
                return true;
            }
        }
    }
    const float way = length(sub(target, start));
    // Steps back 3 units at a time: a way of 7 tries the points 4 and 1 units from the start,
    // while a way of 3 or less tries none. A zero way never enters the loop, so the division is
    // never by zero.
    for (uint32_t k = 1; way - kStepBack * float(k) > 0.0f; ++k) {
        const Vector3 back = along(start, target, (way - kStepBack * float(k)) / way);
        Vector3 onMesh;
        if (!mesh.project(back, &onMesh))
            continue;
        mesh.ray(onMesh, target, &fraction);
        // The first stepped-back point that projects decides the outcome; if the place its ray
        // reaches does not project, no further points are tried.
        if (!mesh.project(along(onMesh, target, fraction), &projected))
            return false;
        *candidate = projected;
        return true;
    }
    return false;
}

} // namespace

bool isOnNavMesh(int32_t mesh, const Vector3& point)
{
    NavigationManager* navigation = NavigationManager::current();
    return navigation && navigation->isOnNavMesh(mesh, point);
}

// Tries the start, then points one step apart, and finally the end itself. The step is also the
// projection extent.
bool findFirstProjectablePoint(int32_t mesh, const Vector3& start, const Vector3& end, Vector3* out, float step)
{
    NavigationManager* navigation = NavigationManager::current();
    if (!navigation || !out)
        return false;
    if (navigation->projectToNavMesh(mesh, start, out, step))
        return true;
    const Vector3 way = sub(end, start);
    const float distance = length(way);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(step > 0.0f) || !(distance > 0.0f))
        return false;
    const Vector3 direction = scale(way, 1.0f / distance);
    for (uint32_t k = 1;; ++k) {
        const float h = step * float(k);
        // The last candidate is the exact end instead of an overshoot: distance 2.5 with step 1
        // tries 1, 2 and then the end.
        const bool last = !(h < distance);
        const Vector3 candidate = last ? end : add(start, scale(direction, h));
        if (navigation->projectToNavMesh(mesh, candidate, out, step))
            return true;
        if (last)
            return false;
    }
}

// Searches from the point back toward the actor and returns the first projection found. The
// actor's own position is the fallback, returned as it is; without an actor the point comes back
// unchanged.
Vector3 findPointTowardActor(CActor* actor, const Vector3& point, float step)
{
    if (!actor)
        return point;
    const Vector3 position = actor->getPosition();
    const int32_t mesh = getNavMeshIndexOfActor(actor);
    NavigationManager* navigation = NavigationManager::current();
    if (!navigation || !navigation->mesh(mesh))
        return position;
    Vector3 projected;
    if (navigation->projectToNavMesh(mesh, point, &projected, step))
        return projected;
    const Vector3 toActor = sub(position, point);
    const float distance = length(toActor);
    if (!(step > 0.0f) || !(distance > 0.0f))
        return position;
    const Vector3 direction = scale(toActor, 1.0f / distance);
    // Stops short of the actor: distance 3 with step 1 tries 1 and 2, since the position at 3 is
    // the fallback anyway.
    for (uint32_t k = 1; step * float(k) < distance; ++k) {
        if (navigation->projectToNavMesh(mesh, add(point, scale(direction, step * float(k))), &projected, step))
            return projected;
    }
    return position;
}

bool projectForActor(CActor* actor, const Vector3& point, Vector3* out)
{
    NavigationManager* navigation = NavigationManager::current();
    if (!navigation || !out)
        return false;
    const int32_t mesh = actor ? getNavMeshIndexOfActor(actor) : -1;
    // No actor, or an actor without a mesh slot, uses mesh 0.
    return navigation->projectToNavMesh(mesh < 0 ? 0 : mesh, point, out, 10.0f);
}

bool projectPoint(const Vector3& point, Vector3* out, int32_t mesh)
{
    NavigationManager* navigation = NavigationManager::current();
    return navigation && out && navigation->projectToNavMesh(mesh, point, out, 1.0f);
}

bool randomPointNear(const Vector3& point, Vector3* out, int32_t mesh, float radius)
{
    NavigationManager* navigation = NavigationManager::current();
    return navigation && out && navigation->randomPointNear(mesh, point, out, radius);
}

// Needs out and blocked; hit may be null. Several paths leave blocked or hit unwritten, such as
// the short move below, so a caller that reads them must give them a value first.
void solveMoveDestination(const MoveDestinationQuery& query, Vector3* out, uint8_t* blocked, uint8_t* hit)
{
    if (!out || !blocked)
        return;
    const MeshView mesh(query.mNavMesh);
    const Vector3 start = query.mStart;
    Vector3 destination = query.mDestination;
    const Vector3 way = sub(destination, start);
    const float distance = length(way);
    Vector3 projected;
    // The negated test sends a NaN distance down this path too. Past it the distance is at least
    // 0.25, so dividing by it is well defined.
    if (!(distance * distance >= kShortMoveSq)) {
        *out = mesh.project(destination, &projected) ? projected : start;
        return;
    }

    const Vector3 direction = scale(way, 1.0f / distance);
    Vector3 target = destination;
    if (std::fabs(query.mOffset) >= kOffsetEpsilon) {
        // The limit matters only for a negative offset, which pulls the target back toward the
        // start. Distance 5, offset -7 and no maximum distance give limit 5, so the offset becomes
        // -5 and the target lands on the start. With mbAllowBackOffset it stays -7 and the target
        // lies 2 behind the start.
        const float limit = query.mMaxDistance > distance - query.mOffset && query.mMaxDistance > 0.0f
                                ? query.mMaxDistance + query.mOffset
                                : distance;
        const float offset = query.mOffset < 0.0f && std::fabs(query.mOffset) > limit && !query.mbAllowBackOffset
                                 ? -limit
                                 : query.mOffset;
        target = add(destination, scale(direction, offset));
    }

    if (query.mbProjectDestination && !mesh.project(target, &projected)) {
        // Looks as far past the destination as the start lies before it: from 0 to 5, this tries
        // 10.
        Vector3 beyond = add(destination, scale(direction, distance));
        if (mesh.project(beyond, &projected)) {
            beyond = projected;
            float fraction = 0.0f;
            // Comes back from the far point toward the start and stops at the first obstacle, or
            // at the far point itself when the way is clear.
            if (!mesh.ray(beyond, start, &fraction))
                beyond = along(beyond, start, fraction);
            // Both are replaced, so the later steps see an unshifted target and measure the ground
            // way to the new destination.
            destination = beyond;
            target = beyond;
            *blocked = 1;
        }
    }

    Vector3 result = start;
    if (query.mNavMode == 0) {
        Vector3 candidate;
        if (solveByRay(query, mesh, direction, start, target, &candidate, blocked, hit))
            result = candidate;
    } else {
        Vector3 candidate = target;
        const bool found = solveByProjection(mesh, start, destination, target, &candidate, blocked);
        const Vector3 reached = found ? candidate : target;
        const float groundWay = groundLength(sub(destination, start));
        // Applies when the reached point lies farther from the start on the ground than the
        // destination does. If nothing was found, the target is measured instead.
        if (query.mbRetreatToDestination && groundLength(sub(reached, start)) > groundWay) {
            result = start;
            const float span = groundWay - kRetreatStep;
            // A ground way of 1 gives span 0.75 and tries r = 0.75, 0.5 and 0.25, that is the
            // destination, then two thirds and one third of the way. A ground way of 0.25 or less
            // skips the loop, and the start remains the result.
            for (float r = span; r > 0.0f; r -= kRetreatStep) {
                Vector3 back = along(start, destination, r / span);
                back.y = 0.0f;
                if (mesh.project(back, &projected)) {
                    result = projected;
                    break;
                }
            }
        } else if (found) {
            result = candidate;
        }
    }
    *out = mesh.project(result, &projected) ? projected : result;
}

} // namespace Kiv::Gameplay
