#pragma once
// Builds small navigation meshes for tests with Recast and writes them in the
// engine's navmesh blob format (KivGameplay/Common/World/NavMeshBlob.h):
// flat floor rectangles go in, one Detour tile covering all of them comes out.
#include <cstdint>
#include <vector>

namespace Kiv::Testing {

// The 28 bytes of mesh parameters after a blob's tile count.
struct NavMeshBlobParams {
    float origin[3];
    float tileWidth;
    float tileHeight;
    int32_t maxTiles;
    int32_t maxPolys;
};

struct NavMeshBlobTile {
    uint32_t reference;
    std::vector<uint8_t> data; // Detour tile data
};

// A blob from its parts; the tile count written is tileCountOverride when
// given (to make inconsistent blobs), else the number of tiles.
std::vector<uint8_t> writeNavMeshBlob(const NavMeshBlobParams& params,
                                      const std::vector<NavMeshBlobTile>& tiles,
                                      const uint32_t* tileCountOverride = nullptr);

class NavMeshBuilder {
public:
    // Polygons get these flags (the engine's queries skip polygons whose only
    // flag is bit 0).
    void setPolygonFlags(uint16_t flags) { mPolygonFlags = flags; }
    // Horizontal resolution of the voxel grid (smaller = closer to the input).
    void setCellSize(float size) { mCellSize = size; }

    // An upward-facing rectangle from (minX, minZ) to (maxX, maxZ) at height y.
    void addFloor(float minX, float minZ, float maxX, float maxZ, float y = 0.0f);
    // The same rectangle with a wall standing on it: the rectangle from
    // (wallMinX, wallMinZ) to (wallMaxX, wallMaxZ), clipped to the floor,
    // stays without mesh, so paths go round it and rays stop at it.
    void addFloorWithWall(float minX, float minZ, float maxX, float maxZ, float wallMinX, float wallMinZ,
                          float wallMaxX, float wallMaxZ, float y = 0.0f);

    // The Detour data of one tile at (0, 0) covering every floor, and the
    // parameters of a one-tile mesh holding it. False when Recast or Detour
    // fails (or nothing was added).
    bool buildTile(NavMeshBlobParams* params, std::vector<uint8_t>* tileData) const;
    // buildTile written as a blob (tile reference 0); empty on failure.
    std::vector<uint8_t> buildBlob() const;

private:
    std::vector<float> mVerts;
    std::vector<int> mTris;
    uint16_t mPolygonFlags = 0x0002;
    float mCellSize = 0.1f;
};

} // namespace Kiv::Testing
