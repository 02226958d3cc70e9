/*
 * Owns the static and the skinned mesh engine as process-wide globals and ties their lifetime to
 * the mesh manager's. Both engines work deferred: items are recorded first, and flushPending
 * dispatches what was recorded. For each item the base class reaches back to the mesh component
 * for its binding and world matrix. Creation and destruction run in opposite orders, because the
 * engines keep a plain pointer to the manager.
 */
#include "KivRasterizer/Meshes/MeshRendering.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/Meshes/MeshSource.h"

#include <memory>

namespace Kiv::Rasterizer {

namespace {
std::unique_ptr<StaticMeshGeometryEngine> gStaticEngine;
std::unique_ptr<SkinnedMeshGeometryEngine> gSkinnedEngine;
} // namespace

MeshGeometryEngine::MeshGeometryEngine(FrameArenas* arenas, MeshManager* meshes)
    : GeometryEngine(arenas), mpMeshes(meshes)
{
    setDeferred(true);
}

void MeshGeometryEngine::flushPending() { dispatchRecorded(*this); }

const MeshBinding* MeshGeometryEngine::meshBinding(const GeometryItem* item) const
{
    // The cast is unchecked, so an item given to a mesh engine must really be a MeshSource. The
    // const_cast is there because the source's getters are not const; null gives null.
    return item ? MeshSource::fromItem(const_cast<GeometryItem*>(item))->getMeshBinding() : nullptr;
}

const float* MeshGeometryEngine::worldTransform(const GeometryItem* item) const
{
    return item ? MeshSource::fromItem(const_cast<GeometryItem*>(item))->getWorldTransform() : nullptr;
}

SkinnedMeshGeometryEngine* createMeshRendering(FrameArenas* arenas, ResourceList* materials)
{
    // The skinned engine, made last, marks the whole set as present; a repeated call ignores its
    // arguments.
    if (gSkinnedEngine)
        return gSkinnedEngine.get();
    MeshManager* meshes = MeshManager::getInstance();
    meshes->create(materials);
    gStaticEngine = std::make_unique<StaticMeshGeometryEngine>(arenas, meshes);
    gSkinnedEngine = std::make_unique<SkinnedMeshGeometryEngine>(arenas, meshes, false);
    KIV_LOG(Kiv::Base::kLogDebug, "Meshes: mesh manager, %s and %s created", gStaticEngine->getName(),
            gSkinnedEngine->getName());
    return gSkinnedEngine.get();
}

void destroyMeshRendering()
{
    if (gSkinnedEngine)
        KIV_LOG(Kiv::Base::kLogDebug, "Meshes: mesh manager and both mesh engines destroyed");
    gSkinnedEngine.reset();
    gStaticEngine.reset();
    MeshManager* meshes = MeshManager::getInstance();
    if (meshes->isCreated())
        meshes->destroy();
}

MeshManager* getMeshManager()
{
    MeshManager* meshes = MeshManager::getInstance();
    // The instance exists even before create, so the created flag decides whether callers get it.
    return meshes->isCreated() ? meshes : nullptr;
}

StaticMeshGeometryEngine* getStaticMeshEngine() { return gStaticEngine.get(); }
SkinnedMeshGeometryEngine* getSkinnedMeshEngine() { return gSkinnedEngine.get(); }

} // namespace Kiv::Rasterizer
