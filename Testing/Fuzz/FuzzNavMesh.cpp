// Navigation-mesh blobs: loaded and checked before Detour sees the tiles,
// then, when the mesh loads, asked what the game asks of it (nearest
// polygon, path, straight path, ray cast, moving along the surface, height),
// which must stay inside the tile data the checks passed.
#include "FuzzSupport.h"

#include "KivGameplay/Common/World/NavMeshBlob.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>

namespace {

constexpr int kMaxNodes = 256;
constexpr int kMaxPath = 32;

void query(const dtNavMesh& mesh)
{
    dtNavMeshQuery* navQuery = dtAllocNavMeshQuery();
    if (!navQuery || dtStatusFailed(navQuery->init(&mesh, kMaxNodes))) {
        dtFreeNavMeshQuery(navQuery);
        return;
    }
    const dtMeshTile* tile = nullptr;
    for (int i = 0; i < mesh.getMaxTiles() && !tile; ++i) {
        const dtMeshTile* candidate = mesh.getTile(i);
        if (candidate && candidate->header)
            tile = candidate;
    }
    if (tile && tile->header->vertCount > 0) {
        // From the tile's first vertex to its last, searching as far round
        // each point as the game does.
        const float* first = &tile->verts[0];
        const float* last = &tile->verts[3 * (tile->header->vertCount - 1)];
        const float start[3] = {first[0], first[1], first[2]};
        const float end[3] = {last[0], last[1], last[2]};
        const float extents[3] = {2.0f, 4.0f, 2.0f};
        dtQueryFilter filter;
        dtPolyRef startRef = 0;
        dtPolyRef endRef = 0;
        float startPoint[3];
        float endPoint[3];
        navQuery->findNearestPoly(start, extents, &filter, &startRef, startPoint);
        navQuery->findNearestPoly(end, extents, &filter, &endRef, endPoint);
        if (startRef && endRef) {
            dtPolyRef path[kMaxPath];
            int pathCount = 0;
            navQuery->findPath(startRef, endRef, startPoint, endPoint, &filter, path, &pathCount, kMaxPath);
            if (pathCount > 0) {
                float straight[kMaxPath * 3];
                unsigned char flags[kMaxPath];
                dtPolyRef refs[kMaxPath];
                int straightCount = 0;
                navQuery->findStraightPath(startPoint, endPoint, path, pathCount, straight, flags, refs,
                                           &straightCount, kMaxPath);
            }
            float hit = 0.0f;
            float normal[3];
            navQuery->raycast(startRef, startPoint, endPoint, &filter, &hit, normal, path, &pathCount, kMaxPath);
            float result[3];
            navQuery->moveAlongSurface(startRef, startPoint, endPoint, &filter, result, path, &pathCount, kMaxPath);
            float height = 0.0f;
            navQuery->getPolyHeight(startRef, startPoint, &height);
            float closest[3];
            navQuery->closestPointOnPoly(endRef, start, closest, nullptr);
        }
    }
    dtFreeNavMeshQuery(navQuery);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
        return 0;
    // Detour sets aside room for every tile the parameters allow (about 300
    // MB for the largest count the reader takes) before the first is added:
    // such inputs are slow rather than wrong, so the run keeps to small meshes.
    constexpr uint32_t kMaxTilesTried = 1024;
    uint32_t maxTiles = 0;
    if (size >= 28)
        std::memcpy(&maxTiles, data + 24, sizeof maxTiles);
    if (maxTiles > kMaxTilesTried)
        return 0;
    dtNavMesh* mesh = Kiv::Gameplay::loadNavMeshBlob(data, uint32_t(size));
    if (mesh) {
        query(*mesh);
        dtFreeNavMesh(mesh);
    }
    return 0;
}
