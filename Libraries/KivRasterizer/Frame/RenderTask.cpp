/*
 * Turns a task into a backend pass: begin opens the target with its clears, applies the camera,
 * uploads changed global parameters and calls the hook; execute draws or clears; end closes the
 * pass. A render task's draw list is filled earlier, when evaluate hands the items to their
 * engines, and is put in order by prepare. Cloning duplicates the target, camera and item array
 * for the frame, while the geometry items themselves stay shared.
 */
#include "KivRasterizer/Frame/RenderTask.h"

#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Metal/RenderTargets.h"

#include <cstring>

namespace Kiv::Rasterizer {

namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

// ---- Pass targets -----------------------------------------------------------

void PassTarget::beginPass(const float* colour, int32_t stencil, uint8_t depthDiscard, uint32_t discardMask,
                           float depth)
{
    // Starts zeroed, so whatever has no clear request keeps a load flag of 0. A null colour, a
    // negative depth and a negative stencil each mean no clear.
    PassDescription description = {};
    for (uint32_t i = 0; i < kColorAttachmentCount; ++i) {
        PassColor& attachment = description.mColor[i];
        if (colour) {
            std::memcpy(attachment.mClear, colour, sizeof attachment.mClear);
            attachment.mLoad = 1;
        }
        // One bit per attachment: a mask of 1 discards attachment 0 only.
        attachment.mDiscard = (discardMask >> i) & 1u;
    }
    if (depth >= 0.0f) {
        description.mDepthClear = depth;
        description.mDepthLoad = 1;
    }
    description.mDepthDiscard = depthDiscard;
    if (stencil >= 0) {
        description.mStencilClear = uint32_t(stencil);
        description.mStencilLoad = 1;
    }
    Backend::setViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
    Backend::setScissor(mScissor[0], mScissor[1], mScissor[2], mScissor[3]);
    Backend::beginPass(mpTarget, &description);
    Backend::setRenderState(mStateWords[0], mStateWords[1]);
}

void PassTarget::endPass() { Backend::endPass(); }

void PassTarget::setViewportAndScissor(uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    // Both rectangles are overwritten, so a narrower scissor has to be set after this call.
    mViewport[0] = mScissor[0] = x;
    mViewport[1] = mScissor[1] = y;
    mViewport[2] = mScissor[2] = width;
    mViewport[3] = mScissor[3] = height;
}

void PassTarget::setScissor(uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    mScissor[0] = x;
    mScissor[1] = y;
    mScissor[2] = width;
    mScissor[3] = height;
}

float PassTarget::getAspectRatio() const
{
    // A zero side gives 1 instead of a division by zero or a ratio of 0; 1920 by 1080 gives about
    // 1.78.
    if (mViewport[2] == 0 || mViewport[3] == 0)
        return 1.0f;
    return float(mViewport[2]) / float(mViewport[3]);
}

// ---- Render cameras ---------------------------------------------------------

RenderCamera::RenderCamera()
{
    std::memcpy(mView, kIdentity, sizeof mView);
    std::memcpy(mInverseView, kIdentity, sizeof mInverseView);
    std::memcpy(mProjection, kIdentity, sizeof mProjection);
}

RenderCamera* RenderCamera::clone(FrameArenas& arenas) const
{
    // The plain copy still points at the source's frustum and callback data, so both are then
    // duplicated. Data with size 0 keeps the caller's pointer.
    RenderCamera* copy = arenas.allocateCopy(*this);
    if (mpFrustum)
        copy->mpFrustum = arenas.allocateCopy(*mpFrustum);
    if (mpCallbackData && mCallbackDataSize) {
        void* data = arenas.allocate(mCallbackDataSize, 1);
        std::memcpy(data, mpCallbackData, mCallbackDataSize);
        copy->mpCallbackData = data;
    }
    return copy;
}

bool RenderCamera::apply()
{
    Backend::setMatrix(0, kIdentity);
    Backend::setMatrix(1, getViewMatrix());
    Backend::setMatrix(2, getProjectionMatrix());
    if (const Kiv::Math::Frustum* frustum = getFrustum()) {
        if (GlobalShaderParams* globals = getGlobalShaderParams()) {
            globals->setFloat("Camera.Near", 0, frustum->mNear);
            globals->setFloat("Camera.Far", 0, frustum->mFar);
        }
    }
    // Runs last, so the callback can override the matrices and parameters set above.
    return mpCallback ? mpCallback(this, mpCallbackData) : false;
}

void RenderCamera::setRenderCallback(RenderCallback callback)
{
    mpCallback = callback;
    mpCallbackData = nullptr;
    mCallbackDataSize = 0;
}

void RenderCamera::setRenderCallbackWithData(RenderCallback callback, void* data, uint32_t size)
{
    mpCallback = callback;
    // Only the pointer is kept here; clone copies the bytes, so they must stay valid until then.
    mpCallbackData = data;
    mCallbackDataSize = size;
}

// ---- Target tasks -----------------------------------------------------------

TargetTask::TargetTask(const char*, PassTarget* target, RenderCamera* view) : mpTarget(target), mpView(view) {}

RenderCommand* TargetTask::clone(FrameArenas& arenas) const
{
    TargetTask* copy = arenas.allocateCopy(*this);
    cloneTargetAndView(*copy, arenas);
    return copy;
}

void TargetTask::cloneTargetAndView(TargetTask& copy, FrameArenas& arenas) const
{
    if (mpTarget)
        copy.mpTarget = mpTarget->clone(arenas);
    if (mpView)
        copy.mpView = mpView->clone(arenas);
}

void TargetTask::begin()
{
    if (mpTarget) {
        mpTarget->beginPass((mClearFlags & kClearColor) ? mClearColor : nullptr,
                            (mClearFlags & kClearStencil) ? clearStencilValue() : -1, mDepthDiscard, mDiscardMask,
                            (mClearFlags & kClearDepth) ? mClearDepth : -1.0f);
    }
    if (mpView)
        mpView->apply();
    // Values the view wrote reach the draws of this pass.
    if (isGlobalShaderParamsDirty()) {
        // Uploaded after the view has been applied and before the hook, so parameters the hook
        // changes are not in this upload.
        const GlobalShaderBuffer& buffer = getGlobalShaderBuffer();
        Backend::setPassBlock(buffer.mpFloats, buffer.mByteSize);
        setGlobalShaderParamsDirty(false);
    }
    if (mpBeginHook)
        mpBeginHook(this);
}

void TargetTask::end()
{
    if (mpTarget)
        mpTarget->endPass();
}

void TargetTask::setClearColor(float red, float green, float blue, float alpha)
{
    mClearColor[0] = red;
    mClearColor[1] = green;
    mClearColor[2] = blue;
    mClearColor[3] = alpha;
    mClearFlags |= kClearColor;
}

void TargetTask::setClearDepth(float depth)
{
    mClearDepth = depth;
    mClearFlags |= kClearDepth;
}

void TargetTask::setClearStencil(int32_t value)
{
    // Rebuilt rather than ORed in, so old value bits do not linger: setting 5 and then 2 stores 2,
    // not 7. The colour and depth flags survive.
    mClearFlags = (mClearFlags & (kClearColor | kClearDepth)) | (uint32_t(value) & kStencilMask) | kClearStencil;
}

int32_t TargetTask::clearStencilValue() const
{
    const uint32_t stored = mClearFlags & kStencilMask;
    // Bit 28 acts as the sign of the stored value: -1 is stored as all mask bits set, and filling
    // the bits outside the mask gives -1 again.
    return (stored & (1u << 28)) ? int32_t(stored | ~kStencilMask) : int32_t(stored);
}

// ---- Render tasks -----------------------------------------------------------

RenderTask::RenderTask(const char* name, GeometryItem* const* items, uint32_t count, RenderPass* pass,
                       PassTarget* target, RenderCamera* view, bool sorted)
    : TargetTask(name, target, view), mpItems(items), mCount(items ? count : 0), mpPass(pass), mbSorted(sorted)
{
}

// The copy starts with an empty draw list of its own.
RenderTask::RenderTask(const RenderTask& other)
    : TargetTask(other), mpItems(other.mpItems), mCount(other.mCount), mpPass(other.mpPass),
      mbSorted(other.mbSorted)
{
}

RenderCommand* RenderTask::clone(FrameArenas& arenas) const
{
    RenderTask* copy = arenas.allocateCopy(*this);
    copyItemsInto(*copy, arenas);
    return copy;
}

void RenderTask::copyItemsInto(RenderTask& copy, FrameArenas& arenas) const
{
    // Done before the early return, so a task without items still gets its own target and camera.
    cloneTargetAndView(copy, arenas);
    if (mCount == 0)
        return;
    // Only the pointer array is copied; the items must stay alive until evaluation and any
    // deferred build have finished.
    auto** items =
        static_cast<GeometryItem**>(arenas.allocate(sizeof(GeometryItem*) * mCount, FrameArenas::kObjectAlignment));
    for (uint32_t index = 0; index < mCount; ++index)
        items[index] = mpItems[index];
    copy.mpItems = items;
}

void RenderTask::evaluate(RenderFrame& frame, FrameListener* listener)
{
    for (uint32_t index = 0; index < mCount; ++index) {
        GeometryItem* item = mpItems[index];
        // A null listener accepts the items of every engine; otherwise each listener's job picks
        // out its own, so an item is added once although all jobs walk the same array.
        if (!item || !item->mpEngine || (listener && item->mpEngine != listener))
            continue;
        DrawOriginScope origin(index);
        item->mpEngine->addDraw(&frame, mpPass, this, item, &mDrawList);
    }
}

void RenderTask::prepare()
{
    // Engines on different jobs can add records out of item order, so the origin order is restored
    // first, even when no sort follows.
    mDrawList.restoreOrigin();
    if (mbSorted)
        mDrawList.sort();
}

void RenderTask::execute() { mLastRun = mpPass ? mpPass->run(mDrawList) : RenderPass::runRecords(mDrawList, nullptr); }

// ---- Clear tasks ------------------------------------------------------------

RenderCommand* ClearTask::clone(FrameArenas& arenas) const
{
    ClearTask* copy = arenas.allocateCopy(*this);
    cloneTargetAndView(*copy, arenas);
    return copy;
}

// Runs after begin and passes mClearColor even when kClearColor was not set.
void ClearTask::execute() { Backend::clear(mClearColor, 0xffffffffu, -1.0f); }

} // namespace Kiv::Rasterizer
