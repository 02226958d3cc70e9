#pragma once
// The mesh side of the renderer: the mesh manager and the two mesh
// geometry engines, made and destroyed together by the renderer's start-up.
#include "KivRasterizer/Frame/GeometryEngine.h"

namespace Kiv::Rasterizer {

class MeshManager;
class ResourceList;
struct FrameArenas;

// Draws static meshes. Builds no records yet.
class StaticMeshGeometryEngine : public GeometryEngine {
public:
    StaticMeshGeometryEngine(FrameArenas* arenas, MeshManager* meshes);
    void buildDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item, DrawList* drawList) override;
    const char* getName() const override;
    void flushPending() override;
    MeshManager* meshManager() const { return mpMeshes; }

private:
    MeshManager* mpMeshes;
};

// Draws skinned meshes with their bone palettes. Builds no records yet.
class SkinnedMeshGeometryEngine : public GeometryEngine {
public:
    SkinnedMeshGeometryEngine(FrameArenas* arenas, MeshManager* meshes);
    void buildDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item, DrawList* drawList) override;
    const char* getName() const override;
    void flushPending() override;
    MeshManager* meshManager() const { return mpMeshes; }

private:
    MeshManager* mpMeshes;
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
