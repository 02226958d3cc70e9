#pragma once
// Navigation meshes built with Recast and written in the engine's navmesh
// blob format (KivGameplay/Common/World/NavMeshBlob.h): walkable triangles
// go in, cut where blockers stand, and one Detour tile covering all of them
// comes out. The content tool builds the levels' meshes with it; test
// support builds its small meshes with the same code.
#include <cstdint>
#include <vector>

namespace Kiv::Tools {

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
std::vector<uint8_t> writeNavMeshBlob(const NavMeshBlobParams& params, const std::vector<NavMeshBlobTile>& tiles,
                                      const uint32_t* tileCountOverride = nullptr);

// What a mesh is built from. Triangles are counter-clockwise seen from
// above (their normals point up); a cut is a convex polygon in the x-z
// plane, its points (x, z) in either winding, that keeps the floor under it
// (from its lowest to its highest point in y) out of the mesh.
struct NavMeshGeometry {
    std::vector<float> verts; // x, y, z
    std::vector<int> tris;    // three vertex indices each
    struct Cut {
        std::vector<float> points; // x, z pairs, at least three
        float minY = -1.0f;
        float maxY = 3.0f;
    };
    std::vector<Cut> cuts;
    // Horizontal resolution of the voxel grid (smaller = closer to the input).
    float cellSize = 0.1f;
    // Every polygon gets these flags (the engine's queries skip polygons
    // whose only flag is bit 0).
    uint16_t polygonFlags = 0x0002;

    // An upward-facing rectangle from (minX, minZ) to (maxX, maxZ) at height y.
    void addRectangle(float minX, float minZ, float maxX, float maxZ, float y = 0.0f);
    // A convex polygon of x, z pairs at height y, in either winding.
    void addPolygon(const std::vector<float>& points, float y = 0.0f);
};

// Twice the signed area of a polygon of x, z pairs: negative when its
// corners run clockwise in x-z coordinates (the winding of an upward-facing
// floor).
float signedArea2(const std::vector<float>& points);

// The Detour data of one tile at (0, 0) covering every triangle, and the
// parameters of a one-tile mesh holding it. False when there is nothing to
// build or Recast or Detour fails.
bool buildNavMeshTile(const NavMeshGeometry& geometry, NavMeshBlobParams* params, std::vector<uint8_t>* tileData);
// buildNavMeshTile written as a blob (tile reference 0); empty on failure.
std::vector<uint8_t> buildNavMeshBlob(const NavMeshGeometry& geometry);

} // namespace Kiv::Tools
