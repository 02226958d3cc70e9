/*
 * Owns the render frame, its result cache, the render thread's pool and the two dispatch queues,
 * and forwards the geometry and shadow table steps of module start and stop. initRenderThread
 * builds these objects and shutdownRenderThread takes them apart, finishing queued work before the
 * frame goes. With dispatch disabled only the cache and the frame exist, and the queue functions
 * do nothing.
 */
#include "KivRasterizer/RenderSteps.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Dispatch/ThreadPool.h"
#include "KivBase/Log/Log.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderCommand.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Geometry/TerrainGeometryEngines.h"
#include "KivRasterizer/Meshes/MeshRendering.h"

#include <memory>

namespace Kiv::Rasterizer {

namespace {

constexpr char kRenderThreadPoolName[] = "Render thread";
constexpr char kRenderEvalQueueName[] = "DispatchQueue_RenderEval";
constexpr int32_t kRenderThreadPriorityClass = 2;

void renderThreadStarted(uint32_t) {}

// The queue records live for the whole process.
Kiv::Base::DispatchQueue gRenderQueue;
Kiv::Base::DispatchQueue gRenderEvalQueue;
std::unique_ptr<Kiv::Base::ThreadPool> gRenderThreadPool;
std::unique_ptr<FrameResultCache> gResultCache;
std::unique_ptr<RenderFrame> gRenderFrame;
// Both stay null until setShadowParamTableSteps runs, and a null step is skipped.
void (*gCreateShadowTable)() = nullptr;
void (*gDestroyShadowTable)() = nullptr;

} // namespace

int initRenderThread(FrameArenas* arenas)
{
    // A repeated call keeps the existing frame and ignores the arenas passed in.
    if (gRenderFrame)
        return gRenderEvalQueue.isCreated() ? 1 : 0;
    // Made before the frame, which holds a plain pointer to it, and for the same reason freed
    // after it in shutdown.
    gResultCache = std::make_unique<FrameResultCache>();
    if (!Kiv::Base::isDispatchEnabled()) {
        gRenderFrame = std::make_unique<RenderFrame>(arenas, gResultCache.get(), nullptr);
        return 0;
    }
    gRenderThreadPool = std::make_unique<Kiv::Base::ThreadPool>();
    // A pool that fails to start is only logged; the queues and the frame are still made.
    if (!gRenderThreadPool->create(1, &renderThreadStarted, kRenderThreadPoolName, kRenderThreadPriorityClass))
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: the \"%s\" pool did not start", kRenderThreadPoolName);
    gRenderQueue.create(Kiv::Base::kQueueOwnerDrained, Kiv::Base::kRenderQueueName);
    if (gRenderEvalQueue.create(Kiv::Base::kQueueConcurrent, kRenderEvalQueueName))
        gRenderEvalQueue.attachToPool();
    // The frame gets null when the evaluation queue could not be created, just as it does with
    // dispatch disabled.
    gRenderFrame = std::make_unique<RenderFrame>(arenas, gResultCache.get(),
                                                 gRenderEvalQueue.isCreated() ? &gRenderEvalQueue : nullptr);
    return 1;
}

void shutdownRenderThread()
{
    // Queued work is finished first, while the frame and the cache it may use still exist. Each
    // part is tested before it is taken down, so a shutdown without an init, or a second one, does
    // nothing.
    if (gRenderEvalQueue.isCreated()) {
        gRenderEvalQueue.waitIdle();
        gRenderEvalQueue.destroy();
    }
    if (gRenderQueue.isCreated()) {
        gRenderQueue.drain(true);
        gRenderQueue.destroy();
    }
    if (gRenderThreadPool) {
        gRenderThreadPool->shutdown();
        gRenderThreadPool.reset();
    }
    if (gRenderFrame) {
        if (gResultCache)
            gResultCache->clear();
        // The arenas are reached through the frame, so they must be reset before it is freed. They
        // belong to the caller, which deletes them later.
        if (FrameArenas* arenas = gRenderFrame->arenas())
            arenas->resetHalves();
        gRenderFrame.reset();
    }
    gResultCache.reset();
}

RenderFrame* getRenderFrame() { return gRenderFrame.get(); }
FrameResultCache* getFrameResultCache() { return gResultCache.get(); }
Kiv::Base::DispatchQueue* getRenderEvalQueue() { return gRenderEvalQueue.isCreated() ? &gRenderEvalQueue : nullptr; }

void takeRenderQueue()
{
    // Without dispatch the queue was never created, and the call does nothing.
    if (gRenderQueue.isCreated() && gRenderQueue.kind() == Kiv::Base::kQueueOwnerDrained)
        gRenderQueue.drain(false);
}

void bindRenderQueueToCurrentThread()
{
    if (gRenderQueue.isCreated() && gRenderQueue.kind() == Kiv::Base::kQueueOwnerDrained)
        gRenderQueue.bindToCurrentThread();
}

// The shader manager is accepted but not used; terrain engines need only the frame memory.
void createGeometryEngines(FrameMemory* frameMemory, ShaderManager*) { createTerrainEngines(frameMemory); }
void destroyGeometryEngines() { destroyTerrainEngines(); }
void createShadowParamTable()
{
    if (gCreateShadowTable)
        gCreateShadowTable();
}

void destroyShadowParamTable()
{
    if (gDestroyShadowTable)
        gDestroyShadowTable();
}

void setShadowParamTableSteps(void (*create)(), void (*destroy)())
{
    // Replaces both steps at once. The module's init calls the create step, so steps set after
    // that take effect at the next createShadowParamTable call.
    gCreateShadowTable = create;
    gDestroyShadowTable = destroy;
}
void createMeshGeometryEngines(FrameMemory* frameMemory)
{
    // The shader resource list is fetched at the time of this call, not kept from earlier.
    createMeshRendering(frameMemory, getShaderResourceList());
}
void destroyMeshGeometryEngines() { destroyMeshRendering(); }

} // namespace Kiv::Rasterizer
