#pragma once
// What both mesh engines share: the manager they read, deferral on, the
// fixed split of their pending draws over the worker pool.
#include "KivRasterizer/Frame/GeometryEngine.h"

namespace Kiv::Rasterizer {

class MeshManager;
struct FrameArenas;

class MeshGeometryEngine : public GeometryEngine {
public:
    MeshGeometryEngine(FrameArenas* arenas, MeshManager* meshes);
    void flushPending() override;
    // Its items are mesh sources: their own bindings.
    const MeshBinding* meshBinding(const GeometryItem* item) const override;
    // And their world transforms.
    const float* worldTransform(const GeometryItem* item) const override;
    MeshManager* meshManager() const { return mpMeshes; }

private:
    MeshManager* mpMeshes;
};

} // namespace Kiv::Rasterizer
