/*
 * Owns the navigation meshes of a fixed number of slots, with one Detour query per slot and one
 * filter shared by them all, and answers point, height and ray queries on them. create publishes a
 * single instance once its queries are allocated. addNavMesh loads a blob, initialises the slot's
 * query on it and gives the mesh a fresh serial, by which holders of their own queries notice a
 * replaced mesh. The point queries all go through findNearest, which like raycast gets its query
 * from queryFor, so an empty or invalid slot makes them fail with a warning.
 */
#include "KivGameplay/Common/World/NavigationManager.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/World/NavMeshBlob.h"
#include "KivGameplay/Common/World/NavQuerySettings.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Kiv::Gameplay {

namespace {
NavigationManager* gpNavigationManager = nullptr;
// Kept outside the manager so that serials go on counting after destroy and create; a path bound
// under an earlier manager then does not match a mesh of the new one.
uint32_t gLastMeshSerial = 0;

constexpr int kRandomAttempts = 3;
// 2^-31 and 2 pi / 2^31: the C library generator answers 0 to 2^31 - 1.
constexpr float kRandomToUnit = 4.656612873e-10f;
constexpr float kRandomToAngle = 2.9258362e-9f;

using NavQuery::Floats3;
using NavQuery::succeeded;
using NavQuery::toFloats;
using NavQuery::toVector;

bool validSlot(int32_t slot)
{
    return slot >= 0 && slot < NavigationManager::kSlotCount;
}
} // namespace

NavigationManager* NavigationManager::create()
{
    if (gpNavigationManager)
        return gpNavigationManager;
    auto* manager = new NavigationManager();
    // The instance is published only after this succeeds, so current never answers a manager
    // without its queries. The delete below runs the destructor on a manager whose allocation
    // stopped part way.
    if (!manager->allocate()) {
        KIV_LOG(Kiv::Base::kLogError, "NavigationManager: no memory for the queries");
        delete manager;
        return nullptr;
    }
    gpNavigationManager = manager;
    return manager;
}

void NavigationManager::destroy()
{
    delete gpNavigationManager;
    gpNavigationManager = nullptr;
}

NavigationManager* NavigationManager::current()
{
    return gpNavigationManager;
}

bool NavigationManager::allocate()
{
    mpFilter = new dtQueryFilter();
    NavQuery::initFilter(*mpFilter);
    for (dtNavMeshQuery*& query : mpQueries) {
        query = dtAllocNavMeshQuery();
        if (!query)
            return false;
    }
    return true;
}

NavigationManager::~NavigationManager()
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        freeSlot(slot);
        dtFreeNavMeshQuery(mpQueries[slot]);
    }
    delete mpFilter;
}

void NavigationManager::freeSlot(int32_t slot)
{
    // The slot's query is left alone and may still point at the freed mesh. That is why queryFor
    // checks the mesh pointer before handing the query out.
    dtFreeNavMesh(mpMeshes[slot]);
    mpMeshes[slot] = nullptr;
    mSerials[slot] = 0;
}

int32_t NavigationManager::addNavMesh(int32_t slot, const void* blob, uint32_t size)
{
    if (slot == kAnySlot) {
        slot = 0;
        while (slot < kSlotCount && mpMeshes[slot])
            ++slot;
        if (slot == kSlotCount) {
            KIV_LOG(Kiv::Base::kLogWarning, "NavigationManager: every navmesh slot is in use");
            return -1;
        }
    } else if (!validSlot(slot)) {
        KIV_LOG(Kiv::Base::kLogWarning, "NavigationManager: no navmesh slot %d", slot);
        return -1;
    } else if (mpMeshes[slot]) {
        // The old mesh goes before the new blob is read, so a failed load leaves the slot empty
        // with serial 0 rather than keeping the old mesh.
        freeSlot(slot);
    }

    dtNavMesh* mesh = loadNavMeshBlob(blob, size);
    if (!mesh)
        return -1;
    if (!succeeded(mpQueries[slot]->init(mesh, NavQuery::kSearchNodes))) {
        KIV_LOG(Kiv::Base::kLogWarning, "NavigationManager: no query for the navmesh of slot %d", slot);
        // The slot does not own the mesh yet, so it has to be freed here.
        dtFreeNavMesh(mesh);
        return -1;
    }
    mpMeshes[slot] = mesh;
    mSerials[slot] = ++gLastMeshSerial;
    // Serial 0 means no mesh, so it is skipped when the counter wraps: after 4294967295 the next
    // serial is 1.
    if (mSerials[slot] == 0)
        mSerials[slot] = ++gLastMeshSerial;
    return slot;
}

void NavigationManager::removeNavMesh(int32_t slot)
{
    if (!validSlot(slot)) {
        KIV_LOG(Kiv::Base::kLogWarning, "NavigationManager: no navmesh slot %d", slot);
        return;
    }
    freeSlot(slot);
}

// The manager keeps ownership: the pointer dies when the slot is removed or refilled, or the
// manager destroyed. Callers that hold on to it compare meshSerial before using it again.
dtNavMesh* NavigationManager::mesh(int32_t slot) const
{
    return validSlot(slot) ? mpMeshes[slot] : nullptr;
}

uint32_t NavigationManager::meshSerial(int32_t slot) const
{
    return validSlot(slot) ? mSerials[slot] : 0;
}

dtNavMeshQuery* NavigationManager::queryFor(int32_t slot) const
{
    if (!validSlot(slot) || !mpMeshes[slot]) {
        KIV_LOG(Kiv::Base::kLogWarning, "NavigationManager: navmesh slot %d holds no mesh", slot);
        return nullptr;
    }
    return mpQueries[slot];
}

bool NavigationManager::findNearest(int32_t slot, const Math::Vector3& point, uint32_t* outPolygon,
                                    Math::Vector3* outPoint, const Math::Vector3* halfExtents)
{
    dtNavMeshQuery* query = queryFor(slot);
    if (!query)
        return false;
    const Floats3 centre = toFloats(point);
    const Floats3 extents = toFloats(halfExtents ? *halfExtents : kDefaultHalfExtents);
    dtPolyRef polygon = 0;
    float nearest[3] = {};
    // Detour reports success with polygon 0 when the box holds no polygon, so both are tested. The
    // outputs are written only after every step has succeeded, and a failed search leaves the
    // caller's values alone.
    if (!succeeded(query->findNearestPoly(centre.v, extents.v, mpFilter, &polygon, nearest)) ||
        polygon == 0)
        return false;
    float closest[3] = {};
    if (!succeeded(query->closestPointOnPoly(polygon, nearest, closest, nullptr)))
        return false;
    if (outPolygon)
        *outPolygon = polygon;
    if (outPoint)
        *outPoint = toVector(closest);
    return true;
}

bool NavigationManager::isOnNavMesh(int32_t slot, const Math::Vector3& point)
{
    // A search box without width in x and z but with the largest half height, so the point's own
    // height does not limit the search.
    const Math::Vector3 straightUp{0.0f, Math::Vector3::kLargest.y, 0.0f};
    return findNearest(slot, point, nullptr, nullptr, &straightUp);
}

bool NavigationManager::getHeight(int32_t slot, const Math::Vector3& point, float* outHeight,
                                  Math::Vector3* outNearest, const Math::Vector3* halfExtents)
{
    // The height is that of the nearest mesh point within the box, which may lie beside the given
    // point rather than straight below or above it.
    Math::Vector3 nearest;
    if (!findNearest(slot, point, nullptr, &nearest, halfExtents))
        return false;
    if (outHeight)
        *outHeight = nearest.y;
    if (outNearest)
        *outNearest = nearest;
    return true;
}

bool NavigationManager::projectToNavMesh(int32_t slot, const Math::Vector3& point,
                                         Math::Vector3* out, float radius)
{
    // The radius is half the side of a square, not a circle: a polygon that only reaches into a
    // corner of the box is found too, though it lies farther away than the radius.
    const Math::Vector3 extents{radius, Math::Vector3::kLargest.y, radius};
    return findNearest(slot, point, nullptr, out, &extents);
}

bool NavigationManager::randomPointNear(int32_t slot, const Math::Vector3& centre,
                                        Math::Vector3* out, float radius)
{
    const Math::Vector3 straightUp{0.0f, Math::Vector3::kLargest.y, 0.0f};
    // Each candidate keeps the centre's height, and the tall search box brings it to the mesh.
    // With radius 10, a draw of a quarter of the range gives sqrt(0.25) * 10 = 5, so a quarter of
    // the draws fall within half the radius, which is a quarter of the disc's area.
    for (int attempt = 0; attempt < kRandomAttempts; ++attempt) {
        // Uniform over the disc's area: the square root spreads the distance.
        const float distance = std::sqrt(static_cast<float>(Kiv::Base::drawRandom()) * kRandomToUnit) * radius;
        const float angle = static_cast<float>(Kiv::Base::drawRandom()) * kRandomToAngle;
        const Math::Vector3 candidate{centre.x + std::cos(angle) * distance, centre.y,
                                      centre.z + std::sin(angle) * distance};
        if (findNearest(slot, candidate, nullptr, out, &straightUp))
            return true;
    }
    // After three misses the result is no longer random: it is the mesh point nearest the centre,
    // or false when the box has none.
    const Math::Vector3 extents{radius, Math::Vector3::kLargest.y, radius};
    return findNearest(slot, centre, nullptr, out, &extents);
}

bool NavigationManager::raycast(int32_t slot, const Math::Vector3& start, const Math::Vector3& end,
                                float* outFraction, Math::Vector3* outNormal,
                                const Math::Vector3* halfExtents)
{
    // Set before anything can fail, so a cast that could not start reads as blocked at once:
    // fraction 0 and false.
    if (outFraction)
        *outFraction = 0.0f;
    dtNavMeshQuery* query = queryFor(slot);
    if (!query)
        return false;
    const Floats3 from = toFloats(start);
    const Floats3 to = toFloats(end);
    const Floats3 extents = toFloats(halfExtents ? *halfExtents : kDefaultHalfExtents);
    dtPolyRef polygon = 0;
    float nearest[3] = {};
    if (!succeeded(query->findNearestPoly(from.v, extents.v, mpFilter, &polygon, nearest)) ||
        polygon == 0)
        return false;

    // No corridor output: Detour then flags a short path buffer, which is no
    // failure here.
    dtRaycastHit hit{};
    // The nearest polygon only tells Detour where to begin; the ray itself runs from the given
    // start, not from the point found on the mesh.
    if (dtStatusFailed(query->raycast(polygon, from.v, to.v, mpFilter, 0, &hit)))
        return false;
    // A wall halfway gives 0.5 and the answer false; a free ray's huge value is cut to 1 and the
    // answer is true.
    if (outFraction)
        *outFraction = std::min(hit.t, 1.0f);
    if (outNormal)
        *outNormal = toVector(hit.hitNormal);
    // Detour answers the largest float when the ray reaches the end.
    return hit.t > 1.0f;
}

bool NavigationManager::raycast2D(int32_t slot, const Math::Vector2& start, const Math::Vector2& end,
                                  float* outFraction, Math::Vector2* outNormal,
                                  const Math::Vector3* halfExtents)
{
    // Seeded with the caller's value so that a failed cast leaves it as it was.
    Math::Vector3 normal = outNormal ? Math::Vector3{outNormal->x, 0.0f, outNormal->y}
                                     : Math::Vector3::kZero;
    // Both ends lie at height 0, so the vertical half extent has to reach from there to the mesh,
    // or no start polygon is found.
    const bool clear = raycast(slot, {start.x, 0.0f, start.y}, {end.x, 0.0f, end.y}, outFraction,
                               outNormal ? &normal : nullptr, halfExtents);
    if (outNormal)
        *outNormal = {normal.x, normal.z};
    return clear;
}

} // namespace Kiv::Gameplay
