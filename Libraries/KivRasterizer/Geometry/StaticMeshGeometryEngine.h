#pragma once
// The static mesh engine: one draw record per sub-mesh of a mesh source
// that the task's pass draws, with the source's world matrix; the
// sub-meshes of multi-part meshes can be culled against the task's view.
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Meshes/MeshGeometryEngine.h"

namespace Kiv::Math {
class Frustum;
}

namespace Kiv::Rasterizer {

struct MeshData;
struct SubMesh;

class StaticMeshDrawRecord : public DrawRecord {
public:
    StaticMeshDrawRecord(const float* world, const SubMesh* subMesh, const MeshData* data);
    // The light probes for the record's position (the world translation).
    void prepare() override;
    // World matrix, then the sub-mesh's indexed draw from the mesh's buffers.
    void execute() override;

    float mWorld[16];
    const SubMesh* mpSubMesh;
    const MeshData* mpData;
};

class StaticMeshGeometryEngine : public MeshGeometryEngine {
public:
    using MeshGeometryEngine::MeshGeometryEngine;
    const char* getName() const override;
    // The records of one mesh source; nothing until its mesh is loaded.
    void buildDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item, DrawList* drawList) override;

    // Tests the sub-meshes of multi-part meshes against the task's view.
    bool mbCullSubMeshes = false;
};

// True when the box (min x, y, z, max x, y, z) moved by the world matrix
// lies outside one of the frustum's planes.
bool isBoxOutside(const float* bounds, const float* world, const Kiv::Math::Frustum& frustum);

} // namespace Kiv::Rasterizer
