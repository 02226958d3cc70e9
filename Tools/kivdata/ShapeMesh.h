#pragma once
// Shape meshes: a small static mesh written as text, made of boxes and
// upright prisms, made into a mesh record (MeshRecordWriter.h). The game's
// stand-in actor meshes are written this way.
//
//   # a comment
//   part <material>           a sub-mesh drawn with the material, named as
//                             the mesh loader asks for it, from "/"
//                             (e.g. /Materials/Actor_Hero.material); the
//                             shapes after it, up to the next part, are its
//   box <x> <y> <z> <width> <height> <depth> [<turn>]
//                             a box centred on x y z, its sizes along x, y
//                             and z
//   prism <x> <y> <z> <radius> <height> <sides> [<turn>]
//                             an upright prism centred on x y z: a regular
//                             polygon of 3 to 64 sides whose corners lie on
//                             the radius (the first on +x), from y - height/2
//                             to y + height/2; many sides make a cylinder
//
// y is up. The turn is in degrees about the upright axis through the
// shape's centre: (x, z) becomes (x cos t + z sin t, z cos t - x sin t).
// Numbers lie within -1000 to 1000; sizes, radius and height above 0. At
// most 32 parts, each with at least one shape; the same material may be
// named by several parts. Every shape is closed: each face has its own
// corners with the face's flat normal, and its triangles run
// counter-clockwise seen from outside.
//
// The record: one interleaved stream of stride 24 (position float3 at
// slot 0 offset 0, normal float3 at slot 1 offset 12), 16-bit indices, at
// most 65,536 vertices; the bounds of each sub-mesh and of the mesh are
// those of its corners.
#include "Tools/kivdata/MeshBuilder.h"

#include <cstdint>
#include <string>

namespace Kiv::Tools {

constexpr uint32_t kMaxShapeMeshParts = 32;
constexpr uint32_t kMaxShapeMeshVertices = 65536;
constexpr uint32_t kShapeMeshStride = kFlatMeshStride;

// The mesh of the source; false with "<name>:<line>: <problem>" (or
// "<name>: <problem>") in `error`.
bool readShapeMesh(const std::string& text, const std::string& name, MeshRecordSource& mesh, std::string& error);

// The mesh record's bytes of the source; false as readShapeMesh.
bool compileShapeMesh(const std::string& text, const std::string& name, std::string& record, std::string& error);

} // namespace Kiv::Tools
