/*
 * Either builds a draw on the spot or keeps its arguments, with the origin item current at that
 * moment, for a later build. The choice is latched in beginFrame, so addDraw and endFrame agree
 * for the whole frame even if the request changes midway.
 */
#include "KivRasterizer/Frame/GeometryEngine.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/RenderSteps.h"

#include <algorithm>

namespace Kiv::Rasterizer {

GeometryEngine::GeometryEngine(FrameArenas* arenas) : mpArenas(arenas)
{
    if (Kiv::Base::isDispatchEnabled() && mJobQueue.create(Kiv::Base::kQueueConcurrent, nullptr))
        mJobQueue.attachToPool();
    mPending.reserve(kInitialPendingCapacity);
}

GeometryEngine::~GeometryEngine()
{
    if (mJobQueue.isCreated()) {
        mJobQueue.waitIdle();
        mJobQueue.destroy();
    }
}

void GeometryEngine::addDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item, DrawList* drawList)
{
    if (!mbDeferThisFrame) {
        buildDraw(frame, pass, task, item, drawList);
        return;
    }
    // Doubles a full list, 2048 to 4096 for example; the size + 1 term covers size 0, where
    // doubling gives 0.
    if (mPending.size() == mPending.capacity())
        mPending.reserve(std::max(mPending.size() * 2, mPending.size() + 1));
    mPending.push_back(PendingDraw{frame, pass, task, item, drawList, DrawOriginScope::currentItem()});
}

void GeometryEngine::beginFrame()
{
    mbDeferThisFrame = mbDeferRequested && getRenderEvalQueue() != nullptr && mJobQueue.isCreated();
}

void GeometryEngine::endFrame()
{
    if (mbDeferThisFrame && mJobQueue.isCreated())
        mJobQueue.waitIdle();
}

} // namespace Kiv::Rasterizer
