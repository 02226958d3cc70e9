/*
 * Turns floor triangles and cuts into one Detour tile and writes it as bytes. A NavMeshGeometry is
 * filled first; buildNavMeshTile then voxelises its triangles, filters and cuts the voxels, traces
 * regions into polygons and hands those to Detour, and writeNavMeshBlob lays out the result. Each
 * Recast stage reads what earlier ones left in RecastParts, so their order is fixed. A failed
 * stage ends the build with false and leaves the outputs untouched.
 */
#include "Tools/kivdata/NavMeshBuild.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Tools {

namespace {

// Lowest byte first whatever the machine's own order, so the blob's layout does not depend on the
// host.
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
// Six is also Detour's limit (DT_VERTS_PER_POLYGON); dtCreateNavMeshData refuses more.
constexpr int kVertsPerPolygon = 6;
// Polygons a tile may hold before the mesh parameters make room for more.
constexpr int32_t kDefaultMaxPolys = 1024;

// Owns the working objects of one build, so every early return in buildNavMeshTile frees them.
// Copying is deleted because two owners would free the same objects twice.
struct RecastParts {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polygons = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();

    RecastParts() = default;
    RecastParts(const RecastParts&) = delete;
    RecastParts& operator=(const RecastParts&) = delete;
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

// Carves every cut out of the walkable spans.
void markCuts(rcContext& context, const NavMeshGeometry& geometry, rcCompactHeightfield& compact)
{
    std::vector<float> verts;
    for (const NavMeshGeometry::Cut& cut : geometry.cuts) {
        const size_t count = cut.points.size() / 2;
        if (count < 3)
            continue;
        verts.clear();
        for (size_t i = 0; i < count; ++i)
            verts.insert(verts.end(), {cut.points[2 * i], cut.minY, cut.points[2 * i + 1]});
        // RC_NULL_AREA makes the spans unwalkable. Recast takes only x and z from the points; the
        // height range comes from minY and maxY.
        rcMarkConvexPolyArea(&context, verts.data(), static_cast<int>(count), cut.minY, cut.maxY, RC_NULL_AREA,
                             compact);
    }
}

// Doubles up from the default, so the result is a power of two: 1024 stays 1024, 1025 gives 2048.
int32_t polysFor(int count)
{
    int32_t room = kDefaultMaxPolys;
    while (room < count)
        room *= 2;
    return room;
}

} // namespace

float signedArea2(const std::vector<float>& points)
{
    // A shoelace sum, with the last corner joined back to the first. The square (0,0), (0,1),
    // (1,1), (1,0) gives 0 - 1 - 1 + 0 = -2: area 1, clockwise.
    const size_t count = points.size() / 2;
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const size_t j = (i + 1) % count;
        sum += points[2 * i] * points[2 * j + 1] - points[2 * j] * points[2 * i + 1];
    }
    return sum;
}

std::vector<uint8_t> writeNavMeshBlob(const NavMeshBlobParams& params, const std::vector<NavMeshBlobTile>& tiles,
                                      const uint32_t* tileCountOverride)
{
    // Count, parameters, then each tile's reference, size and data, without padding: one tile of
    // 100 bytes makes 4 + 28 + 8 + 100 = 140 bytes.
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

void NavMeshGeometry::addRectangle(float minX, float minZ, float maxX, float maxZ, float y)
{
    addPolygon({minX, minZ, minX, maxZ, maxX, maxZ, maxX, minZ}, y);
}

void NavMeshGeometry::addPolygon(const std::vector<float>& points, float y)
{
    const int count = static_cast<int>(points.size() / 2);
    if (count < 3)
        return;
    // Indices start after the vertices already there, so shapes can be added one after another.
    const int base = static_cast<int>(verts.size() / 3);
    // Recast takes a triangle as walkable when its normal points up: the
    // corners clockwise in x-z coordinates.
    const bool reverse = signedArea2(points) > 0.0f;
    for (int i = 0; i < count; ++i) {
        const int at = reverse ? count - 1 - i : i;
        verts.insert(verts.end(), {points[2 * at], y, points[2 * at + 1]});
    }
    // A fan from the first corner, which is why the polygon must be convex. Four corners at base 8
    // give (8, 9, 10) and (8, 10, 11).
    for (int i = 1; i + 1 < count; ++i)
        tris.insert(tris.end(), {base, base + i, base + i + 1});
}

bool buildNavMeshTile(const NavMeshGeometry& geometry, NavMeshBlobParams* params, std::vector<uint8_t>* tileData)
{
    // The negated comparison refuses a NaN cell size too.
    if (geometry.tris.empty() || !(geometry.cellSize > 0.0f))
        return false;
    const float* verts = geometry.verts.data();
    const int* tris = geometry.tris.data();
    const int vertCount = static_cast<int>(geometry.verts.size() / 3);
    const int triCount = static_cast<int>(geometry.tris.size() / 3);
    const float cellSize = geometry.cellSize;
    // Headroom rounds up and climb rounds down, so rounding never admits a lower ceiling or a
    // higher step than asked; here they are 20 and 4 cells.
    const int walkableHeight = static_cast<int>(std::ceil(kAgentHeight / kCellHeight));
    const int walkableClimb = static_cast<int>(std::floor(kAgentClimb / kCellHeight));

    float bmin[3];
    float bmax[3];
    rcCalcBounds(verts, vertCount, bmin, bmax);
    bmax[1] += kAgentHeight; // room above the floors
    int width = 0;
    int height = 0;
    rcCalcGridSize(bmin, bmax, cellSize, &width, &height);
    // Floors that span less than half a cell one way hold no cell: Recast
    // would rasterise into a heightfield without columns.
    if (width < 1 || height < 1)
        return false;

    rcContext context(false);
    RecastParts parts;
    if (!parts.allocated())
        return false;
    if (!rcCreateHeightfield(&context, *parts.solid, width, height, bmin, bmax, cellSize, kCellHeight))
        return false;
    // Area 0 is unwalkable. The marking below changes only triangles that face up within the slope
    // limit; the others stay 0.
    std::vector<unsigned char> areas(static_cast<size_t>(triCount), 0);
    rcMarkWalkableTriangles(&context, kMaxSlopeDegrees, verts, vertCount, tris, triCount, areas.data());
    if (!rcRasterizeTriangles(&context, verts, vertCount, tris, areas.data(), triCount, *parts.solid,
                              walkableClimb))
        return false;
    // The filters must run before the compact heightfield is built, since that takes over only the
    // spans still walkable.
    rcFilterLowHangingWalkableObstacles(&context, walkableClimb, *parts.solid);
    rcFilterLedgeSpans(&context, walkableHeight, walkableClimb, *parts.solid);
    rcFilterWalkableLowHeightSpans(&context, walkableHeight, *parts.solid);
    if (!rcBuildCompactHeightfield(&context, walkableHeight, walkableClimb, *parts.solid, *parts.compact))
        return false;
    // Cuts come before the regions, which grow over walkable spans only; contours and polygons
    // made from the regions then leave the cuts out.
    markCuts(context, geometry, *parts.compact);
    // The first failure stops the chain. The border is 0 because a lone tile has no neighbours to
    // join; 4 and 20 are the region sizes, in cells, for dropping and merging.
    if (!rcBuildDistanceField(&context, *parts.compact) || !rcBuildRegions(&context, *parts.compact, 0, 4, 20) ||
        !rcBuildContours(&context, *parts.compact, 1.3f, 0, *parts.contours) ||
        !rcBuildPolyMesh(&context, *parts.contours, kVertsPerPolygon, *parts.polygons) ||
        !rcBuildPolyMeshDetail(&context, *parts.polygons, *parts.compact, cellSize * 6.0f, kCellHeight,
                               *parts.detail))
        return false;

    rcPolyMesh& mesh = *parts.polygons;
    // Filters and cuts can leave no floor at all even though every stage succeeded.
    if (mesh.npolys <= 0)
        return false;
    std::vector<unsigned short> flags(static_cast<size_t>(mesh.npolys), geometry.polygonFlags);

    // Zeroed, so the tile sits at (0, 0) and has no off-mesh links. The pointers set below borrow
    // from parts and flags, which must live until dtCreateNavMeshData returns.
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
    // Detour allocated this buffer, so it is copied out and handed back with dtFree.
    tileData->assign(data, data + dataSize);
    dtFree(data);

    // Origin and size are the mesh's own bounds, so all of it falls in tile (0, 0).
    params->origin[0] = mesh.bmin[0];
    params->origin[1] = mesh.bmin[1];
    params->origin[2] = mesh.bmin[2];
    params->tileWidth = mesh.bmax[0] - mesh.bmin[0];
    params->tileHeight = mesh.bmax[2] - mesh.bmin[2];
    params->maxTiles = 1;
    params->maxPolys = polysFor(mesh.npolys);
    return true;
}

std::vector<uint8_t> buildNavMeshBlob(const NavMeshGeometry& geometry)
{
    NavMeshBlobParams params{};
    NavMeshBlobTile tile{0, {}};
    // A built blob has at least the 32 bytes before its tiles, so an empty result can only mean
    // failure.
    if (!buildNavMeshTile(geometry, &params, &tile.data))
        return {};
    return writeNavMeshBlob(params, {tile});
}

} // namespace Kiv::Tools
