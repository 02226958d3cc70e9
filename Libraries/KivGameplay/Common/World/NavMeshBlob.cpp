#include "KivGameplay/Common/World/NavMeshBlob.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourStatus.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

namespace {

using Kiv::Base::readU32;

float readFloat(const uint8_t* p)
{
    return std::bit_cast<float>(readU32(p));
}

// Bits Detour spends on an index below count: ceil(log2(count)).
uint32_t indexBits(int32_t count)
{
    return static_cast<uint32_t>(std::bit_width(static_cast<uint32_t>(count) - 1u));
}

// Detour visits every grid cell a query box touches: tiles narrower than
// this would turn one query round a point into millions of cell visits. A
// tile spans many voxels, and no voxel of the game's meshes is this small.
constexpr float kMinTileSize = 0.1f;

bool readParams(const uint8_t* blob, dtNavMeshParams& params)
{
    params.orig[0] = readFloat(blob + 4);
    params.orig[1] = readFloat(blob + 8);
    params.orig[2] = readFloat(blob + 12);
    params.tileWidth = readFloat(blob + 16);
    params.tileHeight = readFloat(blob + 20);
    params.maxTiles = static_cast<int32_t>(readU32(blob + 24));
    params.maxPolys = static_cast<int32_t>(readU32(blob + 28));

    const bool finite = std::isfinite(params.orig[0]) && std::isfinite(params.orig[1]) &&
                        std::isfinite(params.orig[2]) && std::isfinite(params.tileWidth) &&
                        std::isfinite(params.tileHeight);
    if (!finite || params.tileWidth < kMinTileSize || params.tileHeight < kMinTileSize)
        return false;
    if (params.maxTiles < 1 || params.maxPolys < 1)
        return false;
    // 32-bit polygon references keep at least 10 bits for the salt.
    return indexBits(params.maxTiles) + indexBits(params.maxPolys) <= 22;
}

constexpr uint64_t align4(uint64_t bytes)
{
    return (bytes + 3) & ~uint64_t{3};
}

// Coordinates beyond this are refused: Detour compares squared distances in
// single precision, and a square that overflows leaves its closest-point
// search without any point at all.
constexpr float kMaxCoordinate = 1.0e15f;

bool coordinatesSound(const float* values, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i) {
        if (!(std::fabs(values[i]) <= kMaxCoordinate))
            return false;
    }
    return true;
}

// Inside neighbours share their edge both ways round: when polygon i's edge
// (a, b) names polygon n, n has the edge (b, a) naming i. A polygon named as
// its own neighbour, or a one-sided link, can send Detour's ray walk round in
// a circle for ever.
bool neighboursMatch(const dtPoly* polys, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const dtPoly& poly = polys[i];
        for (int32_t j = 0; j < poly.vertCount; ++j) {
            const unsigned short link = poly.neis[j];
            if (link == 0 || (link & DT_EXT_LINK))
                continue;
            const int32_t other = link - 1;
            if (other == i || polys[other].getType() != DT_POLYTYPE_GROUND)
                return false;
            const dtPoly& next = polys[other];
            const unsigned short a = poly.verts[j];
            const unsigned short b = poly.verts[(j + 1) % poly.vertCount];
            bool found = false;
            for (int32_t k = 0; k < next.vertCount && !found; ++k) {
                found = next.neis[k] == i + 1 && next.verts[k] == b &&
                        next.verts[(k + 1) % next.vertCount] == a;
            }
            if (!found)
                return false;
        }
    }
    return true;
}

// The checks Detour leaves to its caller: every count fits in the data and
// every index inside the tile points at something that exists, so neither
// adding the tile nor querying it reads outside the buffer.
bool tileIsSound(const uint8_t* data, uint32_t size)
{
    if (size < sizeof(dtMeshHeader))
        return false;
    const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
    if (header->magic != DT_NAVMESH_MAGIC || header->version != DT_NAVMESH_VERSION)
        return false;
    if (header->polyCount < 0 || header->vertCount < 0 || header->maxLinkCount < 0 ||
        header->detailMeshCount < 0 || header->detailVertCount < 0 ||
        header->detailTriCount < 0 || header->bvNodeCount < 0 || header->offMeshConCount < 0)
        return false;
    // Adding a tile chains its links into a free list starting at the last
    // one, so a tile needs room for one link at least.
    if (header->maxLinkCount < 1)
        return false;

    const uint64_t headerSize = align4(sizeof(dtMeshHeader));
    const uint64_t vertsSize = align4(uint64_t{12} * header->vertCount);
    const uint64_t polysSize = align4(sizeof(dtPoly) * uint64_t(header->polyCount));
    const uint64_t linksSize = align4(sizeof(dtLink) * uint64_t(header->maxLinkCount));
    const uint64_t detailMeshesSize =
        align4(sizeof(dtPolyDetail) * uint64_t(header->detailMeshCount));
    const uint64_t detailVertsSize = align4(uint64_t{12} * header->detailVertCount);
    const uint64_t detailTrisSize = align4(uint64_t{4} * header->detailTriCount);
    const uint64_t bvTreeSize = align4(sizeof(dtBVNode) * uint64_t(header->bvNodeCount));
    const uint64_t offMeshSize =
        align4(sizeof(dtOffMeshConnection) * uint64_t(header->offMeshConCount));
    if (headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize +
            detailTrisSize + bvTreeSize + offMeshSize > size)
        return false;

    // Bounds, vertices and detail vertices are real coordinates in range.
    if (!coordinatesSound(header->bmin, 3) || !coordinatesSound(header->bmax, 3) ||
        header->bmin[0] > header->bmax[0] || header->bmin[1] > header->bmax[1] || header->bmin[2] > header->bmax[2])
        return false;
    if (!coordinatesSound(reinterpret_cast<const float*>(data + headerSize), uint64_t{3} * header->vertCount))
        return false;
    const uint64_t detailVertsOffset = headerSize + vertsSize + polysSize + linksSize + detailMeshesSize;
    if (!coordinatesSound(reinterpret_cast<const float*>(data + detailVertsOffset),
                          uint64_t{3} * header->detailVertCount))
        return false;

    const uint8_t* cursor = data + headerSize + vertsSize;
    const auto* polys = reinterpret_cast<const dtPoly*>(cursor);
    cursor += polysSize + linksSize;
    const auto* detailMeshes = reinterpret_cast<const dtPolyDetail*>(cursor);
    cursor += detailMeshesSize + detailVertsSize;
    const uint8_t* detailTris = cursor;
    cursor += detailTrisSize;
    const auto* bvNodes = reinterpret_cast<const dtBVNode*>(cursor);
    cursor += bvTreeSize;
    const auto* offMeshCons = reinterpret_cast<const dtOffMeshConnection*>(cursor);

    for (int32_t i = 0; i < header->polyCount; ++i) {
        const dtPoly& poly = polys[i];
        if (poly.vertCount < 1 || poly.vertCount > DT_VERTS_PER_POLYGON)
            return false;
        for (int32_t j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= header->vertCount)
                return false;
            const unsigned short neighbour = poly.neis[j];
            if (neighbour != 0 && !(neighbour & DT_EXT_LINK) && neighbour > header->polyCount)
                return false;
        }
        // Detour knows two kinds: off-mesh connections, whose two ends it
        // reads as vertices 0 and 1, and ground polygons.
        if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
            if (poly.vertCount != 2)
                return false;
            continue;
        }
        if (poly.getType() != DT_POLYTYPE_GROUND)
            return false;
        // Ground polygons carry a height-detail sub-mesh of their own.
        if (i >= header->detailMeshCount)
            return false;
        const dtPolyDetail& detail = detailMeshes[i];
        if (uint64_t{detail.vertBase} + detail.vertCount > uint64_t(header->detailVertCount) ||
            uint64_t{detail.triBase} + detail.triCount > uint64_t(header->detailTriCount))
            return false;
        // Detour finds the closest point outside a polygon on the triangle
        // edges flagged as its boundary: a sub-mesh without one leaves that
        // search with no point at all.
        bool hasBoundary = false;
        for (uint32_t t = 0; t < detail.triCount; ++t) {
            const uint8_t* tri = detailTris + (uint64_t{detail.triBase} + t) * 4;
            for (int k = 0; k < 3; ++k) {
                if (tri[k] >= poly.vertCount && tri[k] - poly.vertCount >= detail.vertCount)
                    return false;
                hasBoundary = hasBoundary || (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        if (!hasBoundary)
            return false;
    }
    if (!neighboursMatch(polys, header->polyCount))
        return false;
    for (int32_t n = 0; n < header->bvNodeCount; ++n) {
        const int32_t index = bvNodes[n].i;
        if (index >= header->polyCount)
            return false;
        // A negative index is how far the walk skips ahead.
        if (index < 0 && -static_cast<int64_t>(index) > header->bvNodeCount - n)
            return false;
    }
    // An off-mesh connection names its own polygon (two ends) and lies at
    // real coordinates: Detour links both ends to the nearest ground.
    for (int32_t c = 0; c < header->offMeshConCount; ++c) {
        const dtOffMeshConnection& connection = offMeshCons[c];
        if (connection.poly >= header->polyCount ||
            polys[connection.poly].getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
            return false;
        if (!coordinatesSound(connection.pos, 6) || !coordinatesSound(&connection.rad, 1) || connection.rad < 0.0f)
            return false;
    }
    return true;
}

dtNavMesh* fail(dtNavMesh* mesh, const char* why, uint32_t tile)
{
    KIV_LOG(Kiv::Base::kLogWarning, "Navmesh blob not loaded: %s (tile %u)", why, tile);
    dtFreeNavMesh(mesh);
    return nullptr;
}

} // namespace

dtNavMesh* loadNavMeshBlob(const void* blob, uint32_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(blob);
    if (!bytes || size < kNavMeshBlobHeaderSize) {
        KIV_LOG(Kiv::Base::kLogWarning, "Navmesh blob not loaded: %u bytes, shorter than its header",
                bytes ? size : 0u);
        return nullptr;
    }
    dtNavMeshParams params;
    if (!readParams(bytes, params)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Navmesh blob not loaded: bad mesh parameters");
        return nullptr;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh) {
        KIV_LOG(Kiv::Base::kLogWarning, "Navmesh blob not loaded: no memory for the mesh");
        return nullptr;
    }
    if (mesh->init(&params) != DT_SUCCESS)
        return fail(mesh, "mesh parameters refused", 0);

    const uint32_t tileCount = readU32(bytes);
    uint32_t offset = kNavMeshBlobHeaderSize;
    for (uint32_t tile = 0; tile < tileCount; ++tile) {
        if (size - offset < kNavMeshTileRecordHeaderSize)
            return fail(mesh, "tile record runs past the end", tile);
        const uint32_t reference = readU32(bytes + offset);
        const uint32_t dataSize = readU32(bytes + offset + 4);
        offset += kNavMeshTileRecordHeaderSize;
        if (dataSize > size - offset)
            return fail(mesh, "tile data runs past the end", tile);
        if (dataSize < sizeof(dtMeshHeader) || dataSize > INT32_MAX)
            return fail(mesh, "tile data size out of range", tile);

        auto* data = static_cast<unsigned char*>(dtAlloc(dataSize, DT_ALLOC_PERM));
        if (!data)
            return fail(mesh, "no memory for the tile", tile);
        std::memcpy(data, bytes + offset, dataSize);
        if (!tileIsSound(data, dataSize)) {
            dtFree(data);
            return fail(mesh, "inconsistent tile data", tile);
        }
        // On success the mesh owns the copy and frees it with the mesh.
        if (mesh->addTile(data, static_cast<int>(dataSize), DT_TILE_FREE_DATA, reference, nullptr) !=
            DT_SUCCESS) {
            dtFree(data);
            return fail(mesh, "tile refused", tile);
        }
        offset += dataSize;
    }
    return mesh;
}

} // namespace Kiv::Gameplay
