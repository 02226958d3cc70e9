#pragma once
// Flat-shaded static meshes put together face by face, then made into a
// mesh record (MeshRecordWriter.h): the levels' meshes and the shape
// meshes are built this way.
//
// Every face has corners of its own carrying the face's normal; its
// triangles are a fan over the corners, counter-clockwise seen from the
// side the normal points to. The record has one interleaved stream of
// stride 24 (position float3 at slot 0 offset 0, normal float3 at slot 1
// offset 12), 16-bit indices up to 65,536 vertices and 32-bit beyond, and
// the exact bounds of each sub-mesh and of the mesh.
#include "Tools/kivdata/MeshRecordWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Tools {

constexpr uint32_t kFlatMeshStride = 24;

struct MeshPoint {
    float x, y, z;
};

// One sub-mesh: its material and its faces.
struct MeshPart {
    std::string mMaterial;
    std::vector<MeshPoint> mPositions;
    std::vector<MeshPoint> mNormals;
    std::vector<uint32_t> mIndices; // into this part's vertices

    // A convex face of corners in either order, facing along the normal.
    void face(std::vector<MeshPoint> corners, MeshPoint normal);
};

// The vertices of all the parts.
uint64_t meshVertexCount(const std::vector<MeshPart>& parts);

// The record of the parts, one sub-mesh each in their order (a part
// without faces is left out); a material several parts name is named once.
MeshRecordSource assembleFlatMesh(const std::vector<MeshPart>& parts);

} // namespace Kiv::Tools
