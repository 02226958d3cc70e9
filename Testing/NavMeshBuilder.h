#pragma once
// Builds small navigation meshes for tests with the content tool's Recast
// build (Tools/kivdata/NavMeshBuild.h) in the engine's navmesh blob format:
// flat floor rectangles go in, one Detour tile covering all of them comes out.
#include "Tools/kivdata/NavMeshBuild.h"

#include <cstdint>
#include <vector>

namespace Kiv::Testing {

using NavMeshBlobParams = Kiv::Tools::NavMeshBlobParams;
using NavMeshBlobTile = Kiv::Tools::NavMeshBlobTile;
using Kiv::Tools::writeNavMeshBlob;

class NavMeshBuilder {
public:
    // Polygons get these flags (the engine's queries skip polygons whose only
    // flag is bit 0).
    void setPolygonFlags(uint16_t flags) { mGeometry.polygonFlags = flags; }
    // Horizontal resolution of the voxel grid (smaller = closer to the input).
    void setCellSize(float size) { mGeometry.cellSize = size; }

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
    Kiv::Tools::NavMeshGeometry mGeometry;
};

} // namespace Kiv::Testing
