#include "Testing/NavMeshBuilder.h"

#include <algorithm>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace Kiv::Testing {

namespace {

void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void putFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    putU32(out, bits);
}

// Agent and voxel settings: a thin agent (no erosion), so the mesh follows
// the floors' outlines to within a cell.
constexpr float kCellHeight = 0.1f;
constexpr float kAgentHeight = 2.0f;
constexpr float kAgentClimb = 0.4f;
constexpr float kMaxSlopeDegrees = 45.0f;
constexpr int kVertsPerPolygon = 6;

struct RecastParts {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polygons = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();

    ~RecastParts()
    {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polygons);
        rcFreePolyMeshDetail(detail);
    }
    bool allocated() const { return solid && compact && contours && polygons && detail; }
};

} // namespace

std::vector<uint8_t> writeNavMeshBlob(const NavMeshBlobParams& params,
                                      const std::vector<NavMeshBlobTile>& tiles,
                                      const uint32_t* tileCountOverride)
{
    std::vector<uint8_t> blob;
    putU32(blob, tileCountOverride ? *tileCountOverride : static_cast<uint32_t>(tiles.size()));
    for (float value : params.origin)
        putFloat(blob, value);
    putFloat(blob, params.tileWidth);
    putFloat(blob, params.tileHeight);
    putU32(blob, static_cast<uint32_t>(params.maxTiles));
    putU32(blob, static_cast<uint32_t>(params.maxPolys));
    for (const NavMeshBlobTile& tile : tiles) {
        putU32(blob, tile.reference);
        putU32(blob, static_cast<uint32_t>(tile.data.size()));
        blob.insert(blob.end(), tile.data.begin(), tile.data.end());
    }
    return blob;
}

void NavMeshBuilder::addFloorWithWall(float minX, float minZ, float maxX, float maxZ, float wallMinX,
                                      float wallMinZ, float wallMaxX, float wallMaxZ, float y)
{
    const float left = std::clamp(wallMinX, minX, maxX);
    const float right = std::clamp(wallMaxX, minX, maxX);
    const float near = std::clamp(wallMinZ, minZ, maxZ);
    const float far = std::clamp(wallMaxZ, minZ, maxZ);
    // Up to four strips round the wall: left and right of it over the whole
    // depth, then before and behind it between them.
    if (left > minX)
        addFloor(minX, minZ, left, maxZ, y);
    if (right < maxX)
        addFloor(right, minZ, maxX, maxZ, y);
    if (right > left && near > minZ)
        addFloor(left, minZ, right, near, y);
    if (right > left && far < maxZ)
        addFloor(left, far, right, maxZ, y);
}

void NavMeshBuilder::addFloor(float minX, float minZ, float maxX, float maxZ, float y)
{
    const int base = static_cast<int>(mVerts.size() / 3);
    const float corners[] = {minX, y, minZ, minX, y, maxZ, maxX, y, maxZ, maxX, y, minZ};
    mVerts.insert(mVerts.end(), std::begin(corners), std::end(corners));
    // Counter-clockwise seen from above, so the normals point up.
    const int tris[] = {base, base + 1, base + 2, base, base + 2, base + 3};
    mTris.insert(mTris.end(), std::begin(tris), std::end(tris));
}

bool NavMeshBuilder::buildTile(NavMeshBlobParams* params, std::vector<uint8_t>* tileData) const
{
    if (mTris.empty())
        return false;
    const int vertCount = static_cast<int>(mVerts.size() / 3);
    const int triCount = static_cast<int>(mTris.size() / 3);
    const int walkableHeight = static_cast<int>(std::ceil(kAgentHeight / kCellHeight));
    const int walkableClimb = static_cast<int>(std::floor(kAgentClimb / kCellHeight));

    float bmin[3];
    float bmax[3];
    rcCalcBounds(mVerts.data(), vertCount, bmin, bmax);
    bmax[1] += kAgentHeight; // room above the floors
    int width = 0;
    int height = 0;
    rcCalcGridSize(bmin, bmax, mCellSize, &width, &height);

    rcContext context(false);
    RecastParts parts;
    if (!parts.allocated())
        return false;
    if (!rcCreateHeightfield(&context, *parts.solid, width, height, bmin, bmax, mCellSize, kCellHeight))
        return false;
    std::vector<unsigned char> areas(static_cast<size_t>(triCount), 0);
    rcMarkWalkableTriangles(&context, kMaxSlopeDegrees, mVerts.data(), vertCount, mTris.data(),
                            triCount, areas.data());
    if (!rcRasterizeTriangles(&context, mVerts.data(), vertCount, mTris.data(), areas.data(),
                              triCount, *parts.solid, walkableClimb))
        return false;
    rcFilterLowHangingWalkableObstacles(&context, walkableClimb, *parts.solid);
    rcFilterLedgeSpans(&context, walkableHeight, walkableClimb, *parts.solid);
    rcFilterWalkableLowHeightSpans(&context, walkableHeight, *parts.solid);
    if (!rcBuildCompactHeightfield(&context, walkableHeight, walkableClimb, *parts.solid,
                                   *parts.compact) ||
        !rcBuildDistanceField(&context, *parts.compact) ||
        !rcBuildRegions(&context, *parts.compact, 0, 4, 20) ||
        !rcBuildContours(&context, *parts.compact, 1.3f, 0, *parts.contours) ||
        !rcBuildPolyMesh(&context, *parts.contours, kVertsPerPolygon, *parts.polygons) ||
        !rcBuildPolyMeshDetail(&context, *parts.polygons, *parts.compact, mCellSize * 6.0f,
                               kCellHeight, *parts.detail))
        return false;

    rcPolyMesh& mesh = *parts.polygons;
    if (mesh.npolys <= 0)
        return false;
    std::vector<unsigned short> flags(static_cast<size_t>(mesh.npolys), mPolygonFlags);

    dtNavMeshCreateParams create{};
    create.verts = mesh.verts;
    create.vertCount = mesh.nverts;
    create.polys = mesh.polys;
    create.polyAreas = mesh.areas;
    create.polyFlags = flags.data();
    create.polyCount = mesh.npolys;
    create.nvp = mesh.nvp;
    create.detailMeshes = parts.detail->meshes;
    create.detailVerts = parts.detail->verts;
    create.detailVertsCount = parts.detail->nverts;
    create.detailTris = parts.detail->tris;
    create.detailTriCount = parts.detail->ntris;
    create.walkableHeight = kAgentHeight;
    create.walkableRadius = 0.0f;
    create.walkableClimb = kAgentClimb;
    std::memcpy(create.bmin, mesh.bmin, sizeof(create.bmin));
    std::memcpy(create.bmax, mesh.bmax, sizeof(create.bmax));
    create.cs = mesh.cs;
    create.ch = mesh.ch;
    create.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&create, &data, &dataSize))
        return false;
    tileData->assign(data, data + dataSize);
    dtFree(data);

    params->origin[0] = mesh.bmin[0];
    params->origin[1] = mesh.bmin[1];
    params->origin[2] = mesh.bmin[2];
    params->tileWidth = mesh.bmax[0] - mesh.bmin[0];
    params->tileHeight = mesh.bmax[2] - mesh.bmin[2];
    params->maxTiles = 1;
    params->maxPolys = 1024;
    return true;
}

std::vector<uint8_t> NavMeshBuilder::buildBlob() const
{
    NavMeshBlobParams params{};
    NavMeshBlobTile tile{0, {}};
    if (!buildTile(&params, &tile.data))
        return {};
    return writeNavMeshBlob(params, {tile});
}

} // namespace Kiv::Testing
