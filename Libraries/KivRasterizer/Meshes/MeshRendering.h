#pragma once
// The mesh side of the renderer: the mesh manager and the two mesh
// geometry engines, made and destroyed together by the renderer's start-up.
#include "KivRasterizer/Frame/GeometryEngine.h"

namespace Kiv::Rasterizer {

class MeshManager;
class ResourceList;
struct FrameArenas;

// What both mesh engines share: the manager they read, deferral on, the
// fixed split of their pending draws. Builds no records yet.
class MeshGeometryEngine : public GeometryEngine {
public:
    MeshGeometryEngine(FrameArenas* arenas, MeshManager* meshes);
    void buildDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item, DrawList* drawList) override;
    void flushPending() override;
    MeshManager* meshManager() const { return mpMeshes; }

private:
    MeshManager* mpMeshes;
};

// Draws static meshes.
class StaticMeshGeometryEngine : public MeshGeometryEngine {
public:
    using MeshGeometryEngine::MeshGeometryEngine;
    const char* getName() const override;
};

// Draws skinned meshes with their bone palettes.
class SkinnedMeshGeometryEngine : public MeshGeometryEngine {
public:
    using MeshGeometryEngine::MeshGeometryEngine;
    const char* getName() const override;
};

// Makes the manager (pools, the material list, no loader change) and both
// engines, deferring; answers the skinned engine. A second call keeps the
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
