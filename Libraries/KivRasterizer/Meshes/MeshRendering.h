#pragma once
// The mesh side of the renderer: the mesh manager and the two mesh
// geometry engines, made and destroyed together by the renderer's start-up.
#include "KivRasterizer/Geometry/SkinnedMeshGeometryEngine.h"
#include "KivRasterizer/Geometry/StaticMeshGeometryEngine.h"
#include "KivRasterizer/Meshes/MeshGeometryEngine.h"

namespace Kiv::Rasterizer {

class MeshManager;
class ResourceList;
struct FrameArenas;

// Makes the manager (pools, the material list, no loader change) and both
// engines, deferring, the skinned one without its CPU-skinning buffer;
// answers the skinned engine. A second call keeps the
// first set.
SkinnedMeshGeometryEngine* createMeshRendering(FrameArenas* arenas, ResourceList* materials);
// The skinned engine, the static engine, then the manager; every global
// back to null.
void destroyMeshRendering();
// Each null outside createMeshRendering .. destroyMeshRendering.
MeshManager* getMeshManager();
StaticMeshGeometryEngine* getStaticMeshEngine();
SkinnedMeshGeometryEngine* getSkinnedMeshEngine();

} // namespace Kiv::Rasterizer
