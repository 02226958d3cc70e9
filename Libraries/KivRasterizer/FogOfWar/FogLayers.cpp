/*
 * Turns the vision triangles that FogVisibility.cpp leaves in a vertex ring into one fog texture
 * per layer. start makes the shared state, update records the passes of each ready layer, and the
 * tasks draw later, when the frame executes. Visibility is drawn into texture B and blended into
 * the lasting texture A; with blur on, A is then blurred back into B, and the output index says
 * which of the two to sample. The ring advances together with the recorded passes, because the
 * vision task unlocks the written entry and locks the next.
 */
#include "KivRasterizer/FogOfWar/FogLayers.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Memory/Memory.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Kiv::Rasterizer {

namespace {

FogState* gpState = nullptr;

constexpr uint32_t kUsageWriteCombinedBuffer = 6;
constexpr uint32_t kComponentFloat = 4;
constexpr uint32_t kFogProgram = 13;
constexpr uint32_t kFeatureSingleChannel = 0;
constexpr uint32_t kFeatureBlendMinMax = 1;
constexpr uint32_t kFormatRgba = 1;
constexpr uint32_t kFormatSingleChannel = 23;
constexpr const char* kFogTextureParam = "FogOfWar.Texture";

// Sub-pixel offsets of the projection's translation, one per layer drawn
// in turn: with the slow accumulation they smooth the polygon edges.
constexpr float kJitter[4][2] = {
    {-0.000625f, +0.000625f}, {+0.000625f, -0.000625f}, {-0.000625f, -0.000625f}, {+0.000625f, +0.000625f}};
// Shared by the layers and advanced once per recorded layer. An offset of 0.000625 in clip space,
// which is 2 wide, moves the image by 0.16 pixels on a texture 512 wide.
uint32_t gJitterCounter = 0;

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// All or nothing: with one entry missing no ring layout is made, update records no passes and the
// triangles are only counted.
bool layoutsAvailable()
{
    return gBackendTable.mpLayoutConstruct && gBackendTable.mpLayoutReset && gBackendTable.mpLayoutAddBuffer &&
           gBackendTable.mpLayoutAddAttribute && gBackendTable.mpLayoutLock && gBackendTable.mpLayoutUnlock &&
           gBackendTable.mpLayoutBufferContents && gBackendTable.mpLayoutRelease && gBackendTable.mpLayoutDestroy;
}

// A vertex is six floats: position and centre as four at offset 0, the two squared radii at offset
// 16, 24 bytes in all. This has to match FogVertex as addVertex in FogVisibility.cpp fills it.
void makeRingLayout(VertexLayout& layout)
{
    layout.construct();
    layout.reset(kFogMaxVertices);
    layout.addBuffer(nullptr, kFogMaxVertices * uint32_t(sizeof(FogVertex)), kUsageWriteCombinedBuffer, 0);
    layout.addAttribute(0, 0, kComponentFloat, 4, 0, true);
    layout.addAttribute(5, 0, kComponentFloat, 2, 16, true);
}

// The layer's textures and targets need the back end's texture and target
// entries; without them a layer is claimed with nothing made.
bool targetsAvailable()
{
    return gBackendTable.mpTextureConstruct && gBackendTable.mpTextureCreate && gBackendTable.mpTargetConstruct &&
           gBackendTable.mpTargetSetSize && gBackendTable.mpTextureDestroy && gBackendTable.mpTargetDestroy;
}

void makeLayerTexture(Texture& texture, RenderTarget& target, uint32_t width, uint32_t height, uint32_t format)
{
    texture.setFlags(kTextureRenderTarget);
    texture.create(nullptr, 0, width, height, 1, format, 0, 0);
    texture.setAddressModes(0, 0, 0);
    texture.setFilters(1, 1, 0);
    target.setSize(width, height);
    target.setColorTexture(0, &texture);
}

// The layer as claimed: empty records, blur on with the copy state, three
// levels, the chain unbuilt, identity projection, output A, not yet
// accumulated, fog on.
void claim(FogLayer& layer)
{
    layer.mTextureA = {};
    layer.mTextureB = {};
    layer.mTargetA = {};
    layer.mTargetB = {};
    // Without the back end's entries the records stay empty, and mbObjectsMade keeps update and
    // bind away from them.
    if (targetsAvailable()) {
        layer.mTextureA.construct();
        layer.mTextureB.construct();
        layer.mTargetA.construct();
        layer.mTargetB.construct();
    }
    layer.mBlur.mEnabled = 1;
    layer.mBlur.mFinalState = kPostStateCopy;
    layer.mLevelCount = 3;
    layer.mChain.mLevelCount = DownsampleChain::kNone;
    layer.mChain.mWidth = DownsampleChain::kNone;
    layer.mChain.mHeight = DownsampleChain::kNone;
    layer.mChain.mpCurrent = nullptr;
    std::memcpy(layer.mProjection, kIdentity, sizeof kIdentity);
    layer.mTextureSource.mpLayer = &layer;
    layer.mOutputIndex = 0;
    layer.mAccumulated = 0;
    layer.mFogEnabled = 1;
    layer.mbObjectsMade = false;
    layer.mbInUse = true;
}

PassDescription clearedPass(const float* colour, bool clear)
{
    PassDescription pass = {};
    for (PassColor& attachment : pass.mColor) {
        attachment.mLoad = clear ? kLoadClear : kLoadKeep;
        std::memcpy(attachment.mClear, colour, sizeof attachment.mClear);
    }
    pass.mDepthClear = 1.0f;
    pass.mDepthLoad = kLoadKeep;
    pass.mStencilLoad = kLoadKeep;
    return pass;
}

// Records one layer's passes in the order they depend on each other. The tasks hold pointers to
// the layer's textures and the ring entries, so these must outlive the frame's execution; the
// matrix and the counts are copied.
void recordLayer(CommandList& list, FogState& state, FogLayer& layer, uint32_t nextRing)
{
    float matrix[16];
    // The jitter goes into a copy, so the offsets never build up in the layer's own projection.
    std::memcpy(matrix, layer.mProjection, sizeof matrix);
    matrix[12] += kJitter[gJitterCounter][0];
    matrix[13] += kJitter[gJitterCounter][1];
    gJitterCounter = (gJitterCounter + 1) & 3;

    FogVisionTask vision;
    vision.mpTarget = &layer.mTargetB;
    vision.mpCurrent = &state.mLayouts[state.mRingIndex];
    vision.mpNext = &state.mLayouts[nextRing];
    std::memcpy(vision.mMatrix, matrix, sizeof matrix);
    vision.mFirstVertex = 0;
    vision.mVertexCount = state.mContext.mVertexTotal.load();
    vision.mClearToWhite = layer.mFogEnabled ? 0 : 1;
    RenderFrame::addTask(list, vision, false);

    // A is the result unless the blur below is recorded; leaving early with blur off must not keep
    // an index of 1 from an earlier frame.
    layer.mOutputIndex = 0;
    FogAccumulateTask accumulate;
    accumulate.mpTarget = &layer.mTargetA;
    accumulate.mpSource = &layer.mTextureB;
    accumulate.mWeight = kFogBlendWeight;
    // Only the first accumulation clears A. Later ones keep it, as the blend builds on the old
    // fog.
    accumulate.mFirst = layer.mAccumulated ? 0 : 1;
    const float width = float(layer.mTargetA.getWidth());
    const float height = float(layer.mTargetA.getHeight());
    const float mirror = flipByKind() ? -1.0f : 1.0f;
    accumulate.mRect[0] = 0.5f * width;
    accumulate.mRect[1] = 0.5f * height * mirror;
    accumulate.mRect[2] = 0.5f * width;
    accumulate.mRect[3] = 0.5f * height * mirror;
    RenderFrame::addTask(list, accumulate, false);
    layer.mAccumulated = 1;

    // Without a mask target the mask pass would land in the back buffer.
    if (!state.mBlurEnabled || !layer.mMask.mpTarget)
        return;
    // The steps feed each other: the downsampled chain is the mask's source, and the mask limits
    // the blur. The blur may write into B because the accumulation has already read the visibility
    // there, and the next vision pass clears B, so blurred fog never flows back into A.
    Texture* fog = &layer.mTextureA;
    layer.mBlurPair.ensure(fog->getWidth(), fog->getHeight(), fog->getFormat());
    recordDownsample(list, layer.mChain, layer.mLevelCount, fog);
    recordFogMask(list, layer.mMask.mpTarget, const_cast<Texture*>(layer.mChain.mpCurrent));
    recordBlur(list, layer.mBlurPair, layer.mBlur, fog, &layer.mTargetB, layer.mMask.mpColor);
    layer.mOutputIndex = 1;
}

} // namespace

void FogLayerTextureSource::bind(uint32_t slot)
{
    if (!mpLayer || !mpLayer->mbObjectsMade)
        return;
    Backend::bindTexture(slot, mpLayer->mOutputIndex == 0 ? &mpLayer->mTextureA : &mpLayer->mTextureB);
}

void FogVisionTask::execute()
{
    // The ring is handed over here: the entry just filled is unlocked before the draw reads it,
    // and the next one is locked so that computeVisibility can write to it.
    if (mpCurrent)
        mpCurrent->unlock();
    if (mpNext)
        mpNext->lock();
    // Max and add can only brighten, so after a white clear the triangles change nothing and the
    // whole layer reads as visible.
    const float c = mClearToWhite ? 1.0f : 0.0f;
    const float colour[4] = {c, c, c, 1.0f};
    const PassDescription pass = clearedPass(colour, true);
    Backend::beginPass(mpTarget, &pass);
    const int32_t width = mpTarget ? int32_t(mpTarget->getWidth()) : 0;
    const int32_t height = mpTarget ? int32_t(mpTarget->getHeight()) : 0;
    Backend::setViewport(0, 0, width, height);
    Backend::setScissor(0, 0, width, height);
    Backend::setDepthCompare(kCompareAlways);
    Backend::setDepthWrite(false);
    Backend::setCullMode(kCullNone);
    // Max keeps overlapping polygons from summing: two at 0.6 stay 0.6, while the add fallback
    // gives 1.2, which a normalised format stores as 1.
    if (Backend::supportsFeature(kFeatureBlendMinMax))
        Backend::setBlendOperation(kBlendOpMax, kBlendOpMax);
    else
        Backend::setBlendOperation(kBlendOpAdd, kBlendOpAdd);
    Backend::setBlendFactors(0, kBlendOne, kBlendOne, kBlendOne, kBlendOne);
    // The write mask is left by whatever drew before.
    Backend::setColorWriteMask(true, true, 1, true);
    Backend::setMatrix(kMatrixModel, kIdentity);
    Backend::setMatrix(kMatrixView, kIdentity);
    Backend::setMatrix(kMatrixProjection, mMatrix);
    Backend::useBuiltinProgram(kFogProgram);
    // With no vertices the pass still runs, because its clear is what resets B.
    if (mpCurrent && mVertexCount)
        Backend::draw(kPrimitiveTriangles, mpCurrent, mFirstVertex, mVertexCount, 0xffff, 0);
    Backend::endPass();
}

void FogAccumulateTask::execute()
{
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const PassDescription pass = clearedPass(kBlack, mFirst != 0);
    Backend::beginPass(mpTarget, &pass);
    Backend::bindTexture(0, mpSource);
    const int32_t width = mpTarget ? int32_t(mpTarget->getWidth()) : 0;
    const int32_t height = mpTarget ? int32_t(mpTarget->getHeight()) : 0;
    Backend::setViewport(0, 0, width, height);
    // The scissor and the write mask are left by whatever drew before: a
    // smaller scissor would cut the blend, a closed mask drop it.
    Backend::setScissor(0, 0, width, height);
    Backend::setColorWriteMask(true, true, 1, true);
    Backend::setDepthCompare(kCompareAlways);
    Backend::setDepthWrite(false);
    Backend::setCullMode(kCullNone);
    Backend::setBlendOperation(kBlendOpAdd, kBlendOpAdd);
    Backend::setBlendFactors(0, kBlendSourceAlpha, kBlendOneMinusSourceAlpha, kBlendSourceAlpha,
                             kBlendOneMinusSourceAlpha);
    // With a weight of 0.95 the quad's alpha is 0.05, giving 0.05 B + 0.95 A. A spot that is no
    // longer visible keeps 0.95^14, about 49 percent, of its brightness after 14 frames.
    const float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f - mWeight};
    Backend::drawFullscreenQuad(tint);
    Backend::endPass();
}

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
    gJitterCounter = 0;
    if (layoutsAvailable()) {
        for (VertexLayout& layout : gpState->mLayouts)
            makeRingLayout(layout);
        gpState->mbLayoutsMade = true;
        // The ring index starts at 0, so this entry must be writable before any vision task has
        // run and locked one.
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
    // Jobs write to the sources and to the mapped ring memory, so they must end before either is
    // released.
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
    // Runs while gpState is still set, as destroyContext finds the context through getState.
    destroyContext(0);
    gpState->~FogState();
    Kiv::Base::memFree(gpState);
    gpState = nullptr;
}

void update(RenderFrame* frame)
{
    if (!gpState)
        return;
    waitForJobs();
    FogContext* context = getContext(0);
    // Without triangles nothing is recorded, so the layers keep their last picture and the same
    // ring entry is filled again.
    if (!context || context->mVertexTotal.load() == 0 || !gpState->mbLayoutsMade || !frame)
        return;
    // The mask wraps the index and works only for a power of two: with four entries, 3 + 1 gives
    // 0.
    const uint32_t nextRing = (gpState->mRingIndex + 1) & (kFogRingSize - 1);
    CommandList* list = nullptr;
    for (FogLayer& layer : context->mLayers) {
        if (!layer.mbInUse || !layer.mbObjectsMade)
            continue;
        if (!list)
            list = frame->newCommandList(false);
        recordLayer(*list, *gpState, layer, nextRing);
    }
    // The index moves only when a recorded vision task will unlock the old entry and lock the new
    // one; otherwise the current entry stays the one to write.
    if (list)
        gpState->mRingIndex = nextRing;
}

void setBlurEnabled(uint8_t enabled)
{
    if (gpState)
        gpState->mBlurEnabled = enabled;
}

void setSmoothing(bool on) { setBlurEnabled(on ? 1 : 0); }

uint32_t getFogPixelFormat()
{
    return Backend::supportsFeature(kFeatureSingleChannel) ? kFormatSingleChannel : kFormatRgba;
}

FogLayer* getLayer(int32_t context, int32_t layer)
{
    FogContext* fog = getContext(context);
    if (!fog || layer < 0 || layer >= int32_t(kFogLayerCount) || !fog->mLayers[layer].mbInUse)
        return nullptr;
    return &fog->mLayers[layer];
}

// Takes the first free slot. Without the back end's target entries the index is still returned,
// but the layer has no objects and update passes over it.
int32_t createLayer(int32_t context, uint32_t width, uint32_t height)
{
    FogContext* fog = getContext(context);
    if (!fog)
        return -1;
    int32_t index = -1;
    for (uint32_t i = 0; i < kFogLayerCount && index < 0; ++i) {
        if (!fog->mLayers[i].mbInUse)
            index = int32_t(i);
    }
    if (index < 0)
        return -1;
    FogLayer& layer = fog->mLayers[index];
    claim(layer);
    if (!targetsAvailable())
        return index;
    const uint32_t format = getFogPixelFormat();
    makeLayerTexture(layer.mTextureA, layer.mTargetA, width, height, format);
    makeLayerTexture(layer.mTextureB, layer.mTargetB, width, height, format);
    layer.mLevelCount = 2;
    layer.mChain.ensure(&layer.mTextureA, layer.mLevelCount);
    layer.mMask.destroy();
    // The mask takes the size of the chain's last level, the texture it is drawn from; without a
    // level the size is 0.
    const Texture* last = layer.mChain.mpCurrent;
    layer.mMask.create(last ? last->getWidth() : 0, last ? last->getHeight() : 0, format, false, 0);
    layer.mbObjectsMade = true;
    return index;
}

void releaseLayer(FogLayer& layer)
{
    // The parameter is reset first, because it may refer to the layer whose textures are about to
    // go.
    if (GlobalShaderParams* params = getGlobalShaderParams())
        params->setResource(kFogTextureParam, 0, getDefaultTextureBinding());
    if (layer.mbObjectsMade) {
        layer.mTextureA.release();
        layer.mTextureB.release();
        layer.mTargetA.reset();
        layer.mTargetB.reset();
    }
    layer.mBlurPair.destroy();
    layer.mChain.reset();
    layer.mMask.destroy();
    if (layer.mbObjectsMade)
        destroyFogLayerTargets(layer);
    layer.mbObjectsMade = false;
    layer.mbInUse = false;
}

void destroyLayer(int32_t context, int32_t layer)
{
    if (FogLayer* fog = getLayer(context, layer))
        releaseLayer(*fog);
}

void setLayerWorldRect(int32_t context, int32_t layer, float x, float y, float width, float height)
{
    FogLayer* fog = getLayer(context, layer);
    if (!fog)
        return;
    // A negative size is put in order: x 10 with width -4 covers 6 to 10.
    const float loX = std::fmin(x, x + width);
    const float loY = std::fmin(y, y + height);
    const float hiX = std::fmax(x, x + width);
    const float hiY = std::fmax(y, y + height);
    const float spanX = hiX - loX;
    const float spanY = hiY - loY;
    // Maps the rectangle to -1..1: for x 0 and width 100 the scale is 0.02 and the offset -1, so 0
    // lands on -1 and 100 on 1.
    const float scaleX = 2.0f / spanX;
    const float scaleY = 2.0f / spanY;
    const float offsetX = -(hiX + loX) / spanX;
    const float offsetY = -(hiY + loY) / spanY;
    // A zero side, or one so small or large that the projection overflows,
    // would put infinities or NaNs into it.
    if (!(spanX > 0.0f) || !(spanY > 0.0f) || !std::isfinite(scaleX) || !std::isfinite(scaleY) ||
        !std::isfinite(offsetX) || !std::isfinite(offsetY)) {
        KIV_LOG(Kiv::Base::kLogWarning, "FogOfWar: layer %d keeps its rectangle: (%g, %g) size (%g, %g) has no area",
                layer, double(x), double(y), double(width), double(height));
        return;
    }
    float* m = fog->mProjection;
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = scaleX;
    m[5] = scaleY;
    m[10] = -2.0f;
    m[12] = offsetX;
    m[13] = offsetY;
    m[14] = -1.0f;
    m[15] = 1.0f;
}

void setLayerFogEnabled(int32_t context, int32_t layer, uint8_t enabled)
{
    if (FogLayer* fog = getLayer(context, layer))
        fog->mFogEnabled = enabled;
}

FogLayerTextureSource* getLayerTextureSource(int32_t context, int32_t layer)
{
    FogLayer* fog = getLayer(context, layer);
    return fog ? &fog->mTextureSource : nullptr;
}

} // namespace FogOfWar

} // namespace Kiv::Rasterizer
