/*
 * Draws a node's subtree into a texture and shows that texture as one quad in the parent's pass.
 * Size changes only store a wanted size in mTarget; onFrame or setEnabled then calls
 * createResources, which remakes the textures if their size differs. mbResourcesReady decides how
 * the node records: while it is false, views and tasks are left to ViewNode. Otherwise
 * recordRenderTasks opens a command group, clears the target, records the draw callback and the
 * children, and appends the quad, which the renderer later fills through emitVertices, getTextures
 * and getShader.
 */
#include "KivComposite/Render/ViewRTNode.h"

#include "KivBase/Log/Log.h"
#include "KivComposite/Render/DrawItemList.h"
#include "KivComposite/Render/EmitQuad.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Composite {

namespace {

using Kiv::Rasterizer::gBackendTable;
using Kiv::Rasterizer::RenderTarget;
using Kiv::Rasterizer::Texture;
using Kiv::Rasterizer::freeTargetTexture;
using Kiv::Rasterizer::newTargetTexture;

// Without a preset, a node side shorter than this counts as no size.
constexpr float kAlmostZero = 1.1920929e-7f;
// Maps a world alpha of 1 times a tint alpha of 255 onto 255.
constexpr float kAlphaScale = 1.0039176f;
// Capabilities that choose the depth format.
constexpr uint32_t kDepthStencilFeature = 4;
constexpr uint32_t kPackedDepthFeature = 5;

// createResources and releaseResources both ask this first, so no target is made or freed while
// one of these entries is missing.
bool backendRunning()
{
    return gBackendTable.mpTextureConstruct && gBackendTable.mpTextureCreate && gBackendTable.mpTargetConstruct &&
           gBackendTable.mpTextureDestroy && gBackendTable.mpTargetDestroy && gBackendTable.mpTextureIsValid;
}

uint32_t depthFormat()
{
    // This feature is asked for first, so its format wins on a device that has both.
    if (Kiv::Rasterizer::Backend::supportsFeature(kDepthStencilFeature))
        return 6;
    if (Kiv::Rasterizer::Backend::supportsFeature(kPackedDepthFeature))
        return 36;
    return Kiv::Rasterizer::kTargetFormatDepth;
}

// The clamp comes before the cast because converting a float outside the 16-bit range is
// undefined. Fractions are dropped.
uint16_t toU16(float value) { return uint16_t(std::clamp(value, 0.0f, 65535.0f)); }

// The clear of the node's target that starts its pass each frame: colour
// (0, 0, 0, 0), depth 1.
void addTargetClear(Kiv::Rasterizer::CommandList& group, RenderTarget* target, TargetSize size)
{
    Kiv::Rasterizer::PassTarget pass(0, 0, uint16_t(size.mWidth), uint16_t(size.mHeight));
    pass.mpTarget = target;
    Kiv::Rasterizer::RenderCamera camera;
    Kiv::Rasterizer::TargetTask clear("Composite target clear", &pass, &camera);
    // Alpha 0 keeps the pixels that no child covers transparent when the quad is blended over the
    // parent's pass.
    clear.setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    clear.setClearDepth(1.0f);
    Kiv::Rasterizer::RenderFrame::addTask(group, clear, false);
}

} // namespace

// computeTargetSize takes the factor path for preset 0 and does not read the first entry.
const uint32_t ViewRTNode::kPresetHeights[kPresetCount] = {0, 320, 480, 540, 720, 900, 1080, 1440, 2160};

ViewRTNode::ViewRTNode()
{
    mWidth = 500.0f;
    mHeight = 500.0f;
    setMinSize({1, 1});
    // mbUpdated is still false here, so createResources makes nothing yet; that waits for onFrame.
    if (mbEnabled)
        createResources();
    else
        releaseResources();
}

ViewRTNode::~ViewRTNode() { releaseResources(); }

void ViewRTNode::onFrame(float dt)
{
    ViewNode::onFrame(dt);
    // Set even while disabled, so that a later setEnabled(true) can make the resources at once.
    mbUpdated = true;
    if (!mbEnabled)
        return;
    // The size is refreshed first, so createResources compares the textures with the current size.
    updateTargetSize();
    createResources();
}

void ViewRTNode::onScreenSizeChanged(float width, float height)
{
    ViewNode::onScreenSizeChanged(width, height);
    updateTargetSize();
}

// The textures are not touched here, so several size changes between two frames lead to one remake
// at most.
void ViewRTNode::onSizeChanged(float width, float height)
{
    ViewNode::onSizeChanged(width, height);
    updateTargetSize();
}

void ViewRTNode::setEnabled(bool enabled)
{
    mbEnabled = enabled;
    if (enabled)
        createResources();
    else
        releaseResources();
}

void ViewRTNode::setResolutionFactor(float factor)
{
    mFactor = std::clamp(factor, kMinFactor, kMaxFactor);
    updateTargetSize();
}

// The target keeps its size, so a new scale makes no textures. computeView draws with this value
// and emitVertices samples with it, which keeps the quad on the part that was drawn.
void ViewRTNode::setRenderScale(float scale) { mRenderScale = std::clamp(scale, kMinRenderScale, kMaxRenderScale); }

void ViewRTNode::setResolutionPreset(uint32_t preset)
{
    mPreset = preset < kPresetCount ? preset : 0;
    // The factor plays no part while a preset is set; the reset means a return to preset 0 starts
    // from the node's own size.
    if (mPreset != 0)
        mFactor = 1.0f;
    updateTargetSize();
}

TargetSize ViewRTNode::computeTargetSize()
{
    const Kiv::Math::Vector2 pixels = getPixelSize();
    const float w = pixels.x;
    const float h = pixels.y;
    // 0 x 0 tells createResources to make nothing. With a preset the code goes on instead: a node
    // of no size gets aspect 1 and ends as 1 x 1 through keep.
    if (mPreset == 0 && (std::fabs(w) < kAlmostZero || std::fabs(h) < kAlmostZero))
        return {};
    const float aspect = std::max(w, 1.0f) / std::max(h, 1.0f);
    float width, height;
    if (mPreset == 0) {
        width = w * mFactor;
        height = h * mFactor;
    } else {
        // A preset does not enlarge. A 2000 x 1000 node with preset 4 (720) gets 1440 x 720, while
        // a node 600 high stays at 600.
        height = std::min(float(kPresetHeights[mPreset]), h);
        width = height * aspect;
    }
    const float side = float(kMaxTargetSide);
    // The side limit keeps the aspect: 6000 x 3000 becomes 4096 x 2048. The order matters when
    // both sides are too long: 5000 x 8000 first gets a height of 6553.6, which is still over, so
    // the width becomes 2560 and keep cuts the height to 4096.
    if (width > side)
        height = side / aspect;
    if (height > side)
        width = aspect * side;
    else
        width = std::min(width, side);
    const auto keep = [](float value) {
        return uint32_t(std::clamp(std::trunc(value), 1.0f, float(kMaxTargetSide)));
    };
    return {keep(width), keep(height)};
}

void ViewRTNode::updateTargetSize()
{
    const TargetSize size = computeTargetSize();
    if (size == mTarget)
        return;
    // Only a real change gets this far, so a steady size does not dirty the world transform every
    // frame.
    mTarget = size;
    invalidateWorldTransform();
}

void ViewRTNode::createResources()
{
    // The colour texture stands for the set here, as the depth and extra textures are made at the
    // same size.
    if (mpColor && mpColor->getWidth() == mTarget.mWidth && mpColor->getHeight() == mTarget.mHeight)
        return;
    // A target of another size (or of none) is made again from scratch.
    releaseResources();
    // The old set is already gone at this point, so a zero size leaves the node recording as a
    // plain view.
    if (!mbUpdated || !mbEnabled || mTarget.mWidth == 0 || mTarget.mHeight == 0)
        return;
    if (!backendRunning()) {
        KIV_LOG(Kiv::Base::kLogWarning, "Composite: no back end for a %u x %u render-target view", mTarget.mWidth,
                mTarget.mHeight);
        return;
    }
    mpColor = newTargetTexture(mTarget.mWidth, mTarget.mHeight, kColorFormat, 0, 1);
    mpDepth = newTargetTexture(mTarget.mWidth, mTarget.mHeight, depthFormat(), 0, 0);
    mpRenderTarget = new RenderTarget();
    mpRenderTarget->construct();
    mpRenderTarget->setSize(mTarget.mWidth, mTarget.mHeight);
    mpRenderTarget->setColorTexture(0, mpColor);
    mpRenderTarget->setDepthTexture(mpDepth);
    // Other back ends leave mpExtra null, which is why the validity test below allows for that.
    if (Kiv::Rasterizer::getBackendKind() == Kiv::Rasterizer::kBackendMetal) {
        mpExtra = newTargetTexture(mTarget.mWidth, mTarget.mHeight, kExtraFormat, 0, 0);
        mpRenderTarget->setColorTexture(kExtraSlot, mpExtra);
    }
    // One invalid texture drops the whole set, and mbResourcesReady stays false.
    if (!mpColor->isValid() || !mpDepth->isValid() || (mpExtra && !mpExtra->isValid())) {
        KIV_LOG(Kiv::Base::kLogWarning, "Composite: the %u x %u target of a render-target view was not made",
                mTarget.mWidth, mTarget.mHeight);
        releaseResources();
        return;
    }
    if (mbPostProcessing)
        Kiv::Rasterizer::createEffectTargets(mPostProcess, mTarget.mWidth, mTarget.mHeight, mPostProcessWidth,
                                             mPostProcessHeight, kColorFormat);
    // Set before the hook, so a subclass finds areResourcesReady() true inside it.
    mbResourcesReady = true;
    onResourcesCreated();
}

void ViewRTNode::releaseResources()
{
    // Cleared ahead of the back-end test, so recording stops using the target even when nothing
    // can be freed.
    mbResourcesReady = false;
    if (!backendRunning())
        return;
    // The render target goes before the textures that were attached to it.
    if (mpRenderTarget) {
        mpRenderTarget->reset();
        mpRenderTarget->destroy();
        delete mpRenderTarget;
        mpRenderTarget = nullptr;
    }
    freeTargetTexture(mpExtra);
    freeTargetTexture(mpColor);
    freeTargetTexture(mpDepth);
    Kiv::Rasterizer::destroyEffectTargets(mPostProcess);
}

// The back end draws over the whole target whatever the viewport (the
// viewport only places the scissor), so the projection itself maps the
// pixels onto the drawn part: the projection of a size divided by the
// render scale puts (0, 0) at the target's top left and the size's far
// corner at the render scale's fraction of it.
void ViewRTNode::computeView(const RenderView& parentView, RenderView& view)
{
    if (!mbEnabled || !mbResourcesReady) {
        ViewNode::computeView(parentView, view);
        return;
    }
    copyView(view, parentView);
    view.mTarget.mpTarget = mpRenderTarget;
    // A 1000 x 500 target at render scale 0.5 gets a 500 x 250 viewport and scissor.
    view.mTarget.setViewportAndScissor(0, 0, toU16(float(mTarget.mWidth) * mRenderScale),
                                       toU16(float(mTarget.mHeight) * mRenderScale));
    // With a parent viewport of 1920 x 1080 and scale 0.5 the projection is made for 3840 x 2160,
    // so pixel (1920, 1080) lands in the middle of the target, the far corner of the drawn part.
    setScaledProjection(view, parentView.mTarget.mViewport[2], parentView.mTarget.mViewport[3]);
}

void ViewRTNode::computeBoundsView(const RenderView& parentView, RenderView& view)
{
    if (!mbEnabled || !mbResourcesReady) {
        ViewNode::computeBoundsView(parentView, view);
        return;
    }
    // This has to come first: it sets the target and viewport, which are kept, and a projection,
    // which the next line replaces.
    computeView(parentView, view);
    setScaledProjection(view, mTarget.mWidth, mTarget.mHeight);
}

void ViewRTNode::setScaledProjection(RenderView& view, uint32_t width, uint32_t height) const
{
    // setRenderScale holds the divisor at 0.1 or more. The upper bound is the largest float below
    // 2^32, so the cast stays in range.
    const auto scaled = [this](uint32_t side) {
        return uint32_t(std::clamp(float(side) / mRenderScale, 0.0f, 4294967040.0f));
    };
    setOrthographicProjection(view.mCamera.mProjection, scaled(width), scaled(height));
}

void ViewRTNode::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items,
                                   const RenderView& parentView)
{
    if (!mbEnabled || !mbResourcesReady || !items.mpCommands) {
        ViewNode::recordRenderTasks(frame, items, parentView);
        return;
    }
    // The texture is complete before anything of the caller's list samples it.
    Kiv::Rasterizer::CommandList* group = Kiv::Rasterizer::RenderFrame::addCommandList(*items.mpCommands, true);
    // The quad that shows the texture in the caller's pass.
    Kiv::Rasterizer::GeometryItem* item = getItem();
    // Asked for again at each recording while it is null, so the node may be made before the
    // renderer.
    if (!item->mpEngine)
        item->mpEngine = QuadRenderer::getInstance();
    items.append(item);
    if (!group)
        return;
    // The clear has to be added ahead of the callback's and the children's tasks, or it would wipe
    // what they drew.
    addTargetClear(*group, mpRenderTarget, mTarget);
    RenderView own;
    computeView(parentView, own);
    // The callback records before the children, so its tasks precede theirs in the group.
    if (mpDrawCallback) {
        mpRecordingGroup = group;
        mpDrawCallback(frame, this, own, mpUserData);
        mpRecordingGroup = nullptr;
    }
    // The entries live on this stack frame, so flush has to run before the function returns. It
    // also has to run before the effect is recorded, which works on the finished colour texture.
    Kiv::Rasterizer::GeometryItem* entries[kPassItems];
    DrawItemList children{entries, kPassItems, 0, group, kViewRTTaskName, &own};
    Node::recordRenderTasks(frame, children, own);
    children.flush();
    if (mbPostProcessing)
        Kiv::Rasterizer::recordViewEffect(*group, mPostProcess, mpColor);
}

void ViewRTNode::emitVertices(VertexWriter& writer)
{
    // Without room the quad is left out whole; addDraw then sees no vertices and makes no batch.
    if (!writer.hasRoomForQuad())
        return;
    const WorldTransform& world = getWorldTransform();
    uint8_t bytes[4];
    // Shifting makes byte 0 red and byte 3 alpha whatever the machine's byte order.
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(mTint >> (8 * i));
    // A world alpha of 0.5 with a tint alpha of 255 gives floor(127.9995) = 127.
    const float alpha = std::clamp(std::floor(world.mAlpha * kAlphaScale * float(bytes[3])), 0.0f, 255.0f);
    // The texture holds premultiplied colour, drawn with the premultiplied
    // blend: the tint's colour is scaled by the same alpha, so an alpha of
    // 0 leaves what is below untouched.
    uint32_t rgba = uint32_t(alpha) << 24;
    // A tint byte of 200 at alpha 127 becomes floor(99.6 + 0.5) = 100.
    for (int i = 0; i < 3; ++i)
        rgba |= uint32_t(std::floor(float(bytes[i]) * alpha / 255.0f + 0.5f)) << (8 * i);
    const float x0 = world.mTopLeft.x;
    const float y0 = world.mTopLeft.y;
    const float x1 = x0 + world.mScale.x * mWidth;
    const float y1 = y0 + world.mScale.y * mHeight;
    // The drawn part is the top-left render-scale fraction of the target,
    // whose first stored row is its top. Where the back end keeps targets
    // that way up (kinds 1, 3 and 5) that row is at v = 1, as for every
    // image this renderer samples; elsewhere the rows run the other way.
    const float s = mRenderScale;
    // At render scale 0.5, v runs from 1 at the quad's top to 0.5 at its bottom in the first case
    // and from 0.5 to 0 in the second; u runs from 0 to 0.5 in both.
    if (Kiv::Rasterizer::flipByKind())
        emitQuad(writer, rgba, false, x0, y0, x1, y1, 0.0f, 0.0f, 1.0f, s, 1.0f - s);
    else
        emitQuad(writer, rgba, false, x0, y0, x1, y1, 0.0f, 0.0f, s, s, 0.0f);
}

uint32_t ViewRTNode::getTextures(Kiv::Rasterizer::Texture** out)
{
    // Entry 2 of the effect's targets holds its output. With no texture the count is 0, and the
    // batch key then carries none.
    Texture* texture = mbPostProcessing ? mPostProcess.mTargets[2].mpColor : mpColor;
    if (!texture || !out)
        return 0;
    out[0] = texture;
    return 1;
}

const Kiv::Rasterizer::Program* ViewRTNode::getShader()
{
    return Kiv::Rasterizer::Backend::getBuiltinProgram(kDefaultCompositeShader);
}

} // namespace Kiv::Composite
