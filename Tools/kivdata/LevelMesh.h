#pragma once
// The mesh a level is drawn with, made from its outline's shapes: every
// floor an upward-facing surface at height 0, every wall a box of its
// length and thickness from 0 to the wall height, every blocker a prism of
// its shape from 0 to the blocker height (their bottoms, lying on the
// floor, are left out). Three sub-meshes in this order, each naming its
// material: floors, walls, blockers; one without shapes is left out.
//
// One interleaved stream of stride 24: position float3 at slot 0 offset 0,
// normal float3 at slot 1 offset 12. Normals are flat and face outwards,
// and each triangle runs counter-clockwise seen from outside (its normal
// is (b - a) x (c - a)). Indices are 16-bit up to 65,536 vertices, 32-bit
// beyond. The bounds of each sub-mesh and of the mesh are exact.
#include "Tools/kivdata/LevelSource.h"
#include "Tools/kivdata/MeshBuilder.h"

#include <cstdint>
#include <string>

namespace Kiv::Tools {

constexpr float kLevelWallHeight = 2.5f;
constexpr float kLevelBlockerHeight = 1.2f;
constexpr char kLevelFloorMaterial[] = "/Materials/Level_Floor.material";
constexpr char kLevelWallMaterial[] = "/Materials/Level_Wall.material";
constexpr char kLevelBlockerMaterial[] = "/Materials/Level_Blocker.material";
constexpr uint32_t kLevelMeshStride = kFlatMeshStride;
// The record is read with 32-bit sizes: its stream (24 bytes a vertex) and
// its indices (fewer than three of 4 bytes a vertex) stay below 4 GiB.
constexpr uint32_t kMaxLevelMeshVertices = (UINT32_MAX - 0xFFFFu) / (kLevelMeshStride + 12);

// The outline's mesh; false with "<name>: <problem>" in `error` when the
// mesh would hold more than maxVertices vertices (nothing is made then).
bool buildLevelMesh(const LevelOutline& outline, const std::string& name, MeshRecordSource& mesh, std::string& error,
                    uint32_t maxVertices = kMaxLevelMeshVertices);

// The path below the data folder of a level's mesh: Meshes/<level name>.mesh
// (its URL is build://<path>).
std::string levelRenderMeshPath(const LevelOutline& outline);

} // namespace Kiv::Tools
