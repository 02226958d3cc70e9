#pragma once
// Skinned shape meshes: a shape mesh (ShapeMesh.h) whose shapes each ride
// one bone of a skeleton, made into a mesh record the skinned engine draws
// with the pose of the skeleton's clips.
//
//   # a comment
//   skeleton <path>    the skeleton source (SkeletonSource.h), relative to
//                      this source's folder; first, once
//   part <material>    a sub-mesh, as in a shape mesh
//   bone <name>        the shapes after it, up to the next bone or part,
//                      move with the skeleton's bone of that name
//   box ... / prism ...  as in a shape mesh
//
// Shapes stand where the skeleton's bind pose puts them (model space, y
// up). Each part has a bone line before its first shape, and each bone
// line at least one shape. The bone groups count as the shape mesh's parts
// (at most 32 in all); a part names at most 36 bones.
//
// The record: one interleaved stream of stride 48 (position float3 at slot
// 0 offset 0, normal float3 at slot 1 offset 12, weights float4 at slot 9
// offset 24, bone indices ushort4 at slot 10 offset 40), 16-bit indices.
// Every vertex has weight 1 on its first index, which counts into its
// sub-mesh's bone table; the table lists the part's bones in the order the
// source first names them.
#include "Tools/kivdata/ClipSource.h"
#include "Tools/kivdata/MeshRecordWriter.h"

#include <cstdint>
#include <string>

namespace Kiv::Tools {

constexpr uint32_t kSkinnedShapeStride = 48;
constexpr uint32_t kMaxSkinnedShapePartBones = 36;

// The mesh of the source; false with "<name>:<line>: <problem>" (or
// "<name>: <problem>") in `error`.
bool readSkinnedShapeMesh(const std::string& text, const std::string& name, const SourceFileReader& readFile,
                          MeshRecordSource& mesh, std::string& error);

// The mesh record's bytes of the source; false as readSkinnedShapeMesh.
bool compileSkinnedShapeMesh(const std::string& text, const std::string& name, const SourceFileReader& readFile,
                             std::string& record, std::string& error);

} // namespace Kiv::Tools
