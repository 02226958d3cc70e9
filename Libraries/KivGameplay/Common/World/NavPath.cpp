/*
 * Turns two positions into a smoothed list of points on a navigation mesh, then moves a position
 * along that list by distance. bindToSlot initialises the path's own query on a mesh of the
 * manager and keeps that mesh's serial; compute checks the serial, finds a corridor of polygons
 * and walks it in short steps, while mergeVisited keeps the corridor starting at the polygon the
 * walker stands on. advance and direction work on the stored points alone and never touch the
 * mesh. The order is therefore bindToSlot, compute, advance, with a new bind once the slot's mesh
 * has changed.
 */
#include "KivGameplay/Common/World/NavPath.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/World/NavQuerySettings.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

namespace {
constexpr int kMaxCorridor = 256;
constexpr int kSteerPoints = 3;
constexpr int kMaxVisited = 16;
constexpr float kStepSize = 1.0f;
constexpr float kSlop = 0.01f;
// So large that the corner-skipping test in compute is in effect horizontal: a corner straight
// above or below the walker still counts as reached.
constexpr float kSteerHeightRange = 1000.0f;
constexpr float kArrivalHeightRange = 1.0f;
constexpr float kShortestSegment = 0.01f;
constexpr Math::Vector3 kSearchExtents{1.5f, 1.5f, 1.5f};

using NavQuery::Floats3;
using NavQuery::succeeded;
using NavQuery::toFloats;
using NavQuery::toVector;

// Horizontally within radius and vertically within height.
bool inRange(const float* a, const float* b, float radius, float height)
{
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    const float dz = b[2] - a[2];
    return dx * dx + dz * dz < radius * radius && std::fabs(dy) < height;
}

float length(const Math::Vector3& a, const Math::Vector3& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// After a move along the surface: the corridor's start, up to the furthest
// polygon it shares with the visited list, becomes the walk back from the
// polygon reached to that shared one. Answers the new corridor length.
int mergeVisited(dtPolyRef* corridor, int count, const dtPolyRef* visited, int visitedCount)
{
    // With corridor A B C D and visited A B, the shared polygon is B, so the corridor becomes B C
    // D. With visited A X, a sidestep out of the corridor, it becomes X A B C D, which leads back
    // through A. Either way the first entry is the polygon the move ended in.
    int sharedInCorridor = -1;
    int sharedInVisited = -1;
    for (int i = count - 1; i >= 0 && sharedInCorridor < 0; --i) {
        for (int j = visitedCount - 1; j >= 0; --j) {
            if (corridor[i] == visited[j]) {
                sharedInCorridor = i;
                sharedInVisited = j;
            }
        }
    }
    // Nothing shared, or an empty visited list: the corridor stays as it was.
    if (sharedInCorridor < 0)
        return count;

    const int walkBack = visitedCount - sharedInVisited;
    const int restStart = sharedInCorridor + 1;
    int rest = count - restStart;
    // A walk back can lengthen the corridor past its array, so the far end is cut. The walk back
    // itself is at most kMaxVisited long and always fits.
    if (walkBack + rest > kMaxCorridor)
        rest = kMaxCorridor - walkBack;
    // The ranges can overlap, hence memmove; it must run before the loop below overwrites the
    // front of the corridor.
    if (rest > 0)
        std::memmove(corridor + walkBack, corridor + restStart, sizeof(dtPolyRef) * rest);
    for (int i = 0; i < walkBack; ++i)
        corridor[i] = visited[visitedCount - 1 - i];
    return walkBack + (rest > 0 ? rest : 0);
}
} // namespace

NavPath::NavPath()
    : mpQuery(dtAllocNavMeshQuery())
    , mpFilter(new dtQueryFilter())
{
    NavQuery::initFilter(*mpFilter);
}

NavPath::~NavPath()
{
    dtFreeNavMeshQuery(mpQuery);
    delete mpFilter;
}

bool NavPath::bindToSlot(uint32_t slot)
{
    mPointCount = 0;
    mCurrentIndex = 0;
    mSlot = slot;
    // Cleared before anything can fail, so that after a failed bind compute refuses to run. The
    // serial is set again only once the query is initialised.
    mMeshSerial = 0;

    NavigationManager* manager = NavigationManager::current();
    // A slot out of range becomes -1, for which the manager answers a null mesh.
    const auto index = static_cast<int32_t>(slot < NavigationManager::kSlotCount ? slot : -1);
    dtNavMesh* mesh = manager ? manager->mesh(index) : nullptr;
    if (!mesh || !mpQuery) {
        KIV_LOG(Kiv::Base::kLogWarning, "NavPath: navmesh slot %u holds no mesh", slot);
        return false;
    }
    if (!succeeded(mpQuery->init(mesh, NavQuery::kSearchNodes))) {
        KIV_LOG(Kiv::Base::kLogWarning, "NavPath: no query for navmesh slot %u", slot);
        return false;
    }
    mMeshSerial = manager->meshSerial(index);
    return true;
}

void NavPath::append(const Math::Vector3& point)
{
    mPoints[mPointCount++] = point;
}

bool NavPath::compute(const Math::Vector3& start, const Math::Vector3& end)
{
    // The query may only be used on the very mesh it was initialised on.
    NavigationManager* manager = NavigationManager::current();
    const auto index = static_cast<int32_t>(mSlot < NavigationManager::kSlotCount ? mSlot : -1);
    // Serials are compared rather than mesh pointers, because a new mesh may be allocated at the
    // address of a freed one. A slot that was emptied has serial 0 and so never matches a bound
    // path.
    if (mMeshSerial == 0 || !manager || manager->meshSerial(index) != mMeshSerial) {
        KIV_LOG(Kiv::Base::kLogWarning, "NavPath: not bound to the mesh of slot %u", mSlot);
        return false;
    }

    const Floats3 from = toFloats(start);
    const Floats3 to = toFloats(end);
    const Floats3 extents = toFloats(kSearchExtents);
    dtPolyRef startPolygon = 0;
    dtPolyRef endPolygon = 0;
    float nearest[3];
    if (!succeeded(mpQuery->findNearestPoly(from.v, extents.v, mpFilter, &startPolygon, nearest)) ||
        !succeeded(mpQuery->findNearestPoly(to.v, extents.v, mpFilter, &endPolygon, nearest)))
        return false;

    dtPolyRef corridor[kMaxCorridor];
    int corridorCount = 0;
    // The status is ignored and only the count matters. When the end cannot be reached Detour
    // answers a partial corridor, and the target below becomes the point of its last polygon
    // closest to the wanted end.
    mpQuery->findPath(startPolygon, endPolygon, from.v, to.v, mpFilter, corridor, &corridorCount,
                      kMaxCorridor);
    // Also the way out when a search box held no polygon: findNearestPoly still succeeds then, but
    // with reference 0, and no corridor comes from that.
    if (corridorCount <= 0)
        return false;

    float iterate[3];
    float target[3];
    if (!succeeded(mpQuery->closestPointOnPoly(corridor[0], from.v, iterate, nullptr)) ||
        !succeeded(mpQuery->closestPointOnPoly(corridor[corridorCount - 1], to.v, target, nullptr)))
        return false;

    // Earlier returns leave the previous points, position and index untouched; from here on they
    // are replaced.
    mPointCount = 0;
    append(toVector(iterate));
    while (corridorCount > 0 && mPointCount < kMaxPoints) {
        // Steer towards the first corner of the straight path that is not
        // where we stand already.
        float steerPath[kSteerPoints * 3];
        unsigned char steerFlags[kSteerPoints];
        dtPolyRef steerPolygons[kSteerPoints];
        int steerCount = 0;
        mpQuery->findStraightPath(iterate, target, corridor, corridorCount, steerPath, steerFlags,
                                  steerPolygons, &steerCount, kSteerPoints);
        int steer = 0;
        while (steer < steerCount &&
               !(steerFlags[steer] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
               inRange(&steerPath[steer * 3], iterate, kSlop, kSteerHeightRange))
            ++steer;
        if (steer >= steerCount)
            break;
        const float* steerPoint = &steerPath[steer * 3];
        const bool endOfPath = (steerFlags[steer] & DT_STRAIGHTPATH_END) != 0;

        // One step of at most kStepSize, the last one landing on the end.
        const float dx = steerPoint[0] - iterate[0];
        const float dz = steerPoint[2] - iterate[2];
        const float len = std::sqrt(dx * dx + dz * dz);
        // A corner 4 units away gives scale 0.25, a step of 1. A corner 0.5 away that is not the
        // end gives 2, again a full step that aims past the corner. Only the end of the path
        // shortens the step, and a zero length takes 1 to avoid the division.
        const float scale = (endOfPath && len < kStepSize) || len <= 0.0f ? 1.0f : kStepSize / len;
        const float moveTarget[3] = {iterate[0] + dx * scale, iterate[1], iterate[2] + dz * scale};

        float result[3];
        dtPolyRef visited[kMaxVisited];
        int visitedCount = 0;
        // Tests the failure bit alone, as a visited list cut at kMaxVisited adds a detail bit that
        // succeeded would reject.
        if (dtStatusFailed(mpQuery->moveAlongSurface(corridor[0], iterate, moveTarget, mpFilter,
                                                     result, visited, &visitedCount, kMaxVisited)))
            break;
        // Must precede the height lookup, which needs corridor[0] to be the polygon that holds the
        // result. moveAlongSurface does not fit the point to the surface height itself.
        corridorCount = mergeVisited(corridor, corridorCount, visited, visitedCount);
        float height = 0.0f;
        if (succeeded(mpQuery->getPolyHeight(corridor[0], result, &height)))
            result[1] = height;
        std::memcpy(iterate, result, sizeof(iterate));

        if (endOfPath && inRange(iterate, steerPoint, kSlop, kArrivalHeightRange)) {
            append(toVector(target));
            break;
        }
        append(toVector(iterate));
    }

    mPosition = mPoints[0];
    mCurrentIndex = 0;
    return mPointCount >= 2;
}

bool NavPath::advance(float distance)
{
    if (mPointCount < 2)
        return false;
    // Measured from the start of the current segment. With points at x = 0, 1, 2, a position of
    // 0.5 and a distance of 1, remaining is 1.5: the first segment uses up 1, and the 0.5 left
    // puts the position at 1.5 with index 1.
    float remaining = length(mPoints[mCurrentIndex], mPosition) + distance;
    for (uint32_t i = mCurrentIndex;; ++i) {
        const Math::Vector3& from = mPoints[i];
        const Math::Vector3& to = mPoints[i + 1];
        const float segment = length(from, to);
        if (remaining >= segment) {
            // The index never passes the last segment's start, so mPoints[i + 1] stays valid and
            // direction still answers the final segment after arrival.
            if (i + 2 < mPointCount) {
                mCurrentIndex = i + 1;
                remaining -= segment;
                continue;
            }
            mPosition = to;
            break;
        }
        const float t = remaining / segment;
        mPosition = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                     from.z + (to.z - from.z) * t};
        break;
    }
    return true;
}

Math::Vector3 NavPath::direction() const
{
    // Adding to the index instead of subtracting from the unsigned count keeps an empty path from
    // wrapping round.
    if (mCurrentIndex + 1 >= mPointCount)
        return Math::Vector3::kUnitX;
    const Math::Vector3& from = mPoints[mCurrentIndex];
    const Math::Vector3& to = mPoints[mCurrentIndex + 1];
    const float segment = length(from, to);
    if (segment < kShortestSegment)
        return Math::Vector3::kUnitX;
    return {(to.x - from.x) / segment, (to.y - from.y) / segment, (to.z - from.z) / segment};
}

} // namespace Kiv::Gameplay
