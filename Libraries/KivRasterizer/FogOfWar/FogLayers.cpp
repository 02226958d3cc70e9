#include "KivRasterizer/FogOfWar/FogLayers.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Memory/Memory.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"

#include <new>

namespace Kiv::Rasterizer {

namespace {

FogState* gpState = nullptr;

constexpr uint32_t kUsageWriteCombinedBuffer = 6;
constexpr uint32_t kComponentFloat = 4;

bool layoutsAvailable()
{
    return gBackendTable.mpLayoutConstruct && gBackendTable.mpLayoutReset && gBackendTable.mpLayoutAddBuffer &&
           gBackendTable.mpLayoutAddAttribute && gBackendTable.mpLayoutLock && gBackendTable.mpLayoutUnlock &&
           gBackendTable.mpLayoutBufferContents && gBackendTable.mpLayoutRelease && gBackendTable.mpLayoutDestroy;
}

void makeRingLayout(VertexLayout& layout)
{
    layout.construct();
    layout.reset(kFogMaxVertices);
    layout.addBuffer(nullptr, kFogMaxVertices * uint32_t(sizeof(FogVertex)), kUsageWriteCombinedBuffer, 0);
    layout.addAttribute(0, 0, kComponentFloat, 4, 0, true);
    layout.addAttribute(5, 0, kComponentFloat, 2, 16, true);
}

} // namespace

namespace FogOfWar {

FogState* getState() { return gpState; }

void start()
{
    if (gpState)
        return;
    void* block = Kiv::Base::memAlloc(sizeof(FogState));
    if (!block) {
        KIV_LOG(Kiv::Base::kLogError, "FogOfWar: no memory for the fog state");
        return;
    }
    gpState = new (block) FogState();
    if (layoutsAvailable()) {
        for (VertexLayout& layout : gpState->mLayouts)
            makeRingLayout(layout);
        gpState->mbLayoutsMade = true;
        gpState->mLayouts[0].lock();
    }
    // Without the dispatch system the per-frame step works inline.
    Kiv::Base::DispatchQueue& queue = getFogQueue();
    if (Kiv::Base::isDispatchEnabled() && queue.create(Kiv::Base::kQueueConcurrent, "DispatchQueue_FogOfWar"))
        queue.attachToPool();
}

void stop()
{
    if (!gpState)
        return;
    Kiv::Base::DispatchQueue& queue = getFogQueue();
    if (queue.isCreated()) {
        waitForJobs();
        queue.destroy();
    }
    if (gpState->mbLayoutsMade) {
        gpState->mLayouts[gpState->mRingIndex].unlock();
        for (VertexLayout& layout : gpState->mLayouts) {
            layout.release();
            layout.destroy();
        }
    }
    destroyContext(0);
    gpState->~FogState();
    Kiv::Base::memFree(gpState);
    gpState = nullptr;
}

void update(RenderFrame*)
{
    if (!gpState)
        return;
    waitForJobs();
}

void setBlurEnabled(uint8_t enabled)
{
    if (gpState)
        gpState->mBlurEnabled = enabled;
}

} // namespace FogOfWar

} // namespace Kiv::Rasterizer
