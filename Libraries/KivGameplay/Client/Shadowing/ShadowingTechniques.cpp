/*
 * Renders the shadow casters of a light into maps and hands these to the lighting as textures and
 * uniforms. Creating a technique's resources takes a slot in the shared view table and, when the
 * back end can, makes the targets; generate then collects the casters, writes the light's matrices
 * into the slot and records the passes, and getTexture and fillLightUniforms expose the result. A
 * technique without targets keeps working on fallback textures. The view table exists from
 * initShadowing to shutdownShadowing, so slots can be taken only in between.
 */
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Client/Shadowing/ShadowCasterPool.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivRasterizer/RenderSteps.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>

namespace Kiv::Gameplay {

using Kiv::Math::Matrix4;
namespace R = Kiv::Rasterizer;

// The suffix carries meaning: resetShadowBindings gives names ending in mMask the default mask
// binding and the other six the default texture.
const char* const kShadowTextureParams[8] = {
    "Shadowing0.mMap", "Shadowing0.mVSM_M1", "Shadowing0.mVSM_M2", "Shadowing0.mMask",
    "Shadowing1.mMap", "Shadowing1.mVSM_M1", "Shadowing1.mVSM_M2", "Shadowing1.mMask",
};

namespace {

// Back-end features the techniques ask about.
constexpr uint32_t kFeatureSingleChannel = 0;
constexpr uint32_t kFeatureShadows = 3;
// Engine formats of the maps.
constexpr uint32_t kFormatDepth32Float = 21;
constexpr uint32_t kFormatR8 = 23;
constexpr uint32_t kFormatB5G6R5 = 15;
constexpr uint32_t kFormatRg32Float = 31;
constexpr uint32_t kNoStencil = 0xffffffffu;
// A horizontal and a vertical pass over the single-target moments.
constexpr int32_t kMomentsBlurPassCount = 2;
// Pass selectors of the caster passes: depth (and mask), and moments.
constexpr uint32_t kDepthPassSelector = 1;
constexpr uint32_t kMomentsPassSelector = 2;
constexpr float kPcssParams[2] = {15.0f, 0.1f};

const Matrix4 kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// A null table means the shadowing is not initialised, a null entry a free slot. Views are
// allocated one by one, so a view's address stays valid until its slot is freed.
std::unique_ptr<std::unique_ptr<ShadowView>[]> gViews;
float gRenderStateValue = 0.0f;

// The fallback of every shadow texture: the default (built-in) texture.
R::ResourceObject* fallbackTexture() { return R::getDefaultTextureBinding(); }

// The map when the back end made it, else the fallback.
R::ResourceObject* mapOrFallback(R::BackendTextureBinding& map) { return map.texture() ? &map : fallbackTexture(); }

// The largest map the techniques make.
constexpr uint32_t kMaxMapSize = 4096;

// Whether a back end is bound to make targets and textures of the size
// with; a size of 0 or above the largest gets none (and a Warning).
bool backendMakesTargets(uint32_t size)
{
    // The back end is checked before the size, so running without one logs no warning.
    if (!R::gBackendTable.mpTargetConstruct || !R::gBackendTable.mpTextureCreate)
        return false;
    if (size == 0 || size > kMaxMapSize) {
        KIV_LOG(Kiv::Base::kLogWarning, "Shadowing: no shadow map of size %u", size);
        return false;
    }
    return true;
}

// An empty render texture of the size and format, sampled clamped with the
// filters.
void makeRenderTexture(R::Texture& texture, uint32_t width, uint32_t height, uint32_t format, uint32_t magnification)
{
    texture.construct();
    texture.setFlags(R::kTextureRenderTarget);
    texture.create(nullptr, 0, width, height, 1, format, 0, 0);
    texture.setAddressModes(0, 0, 0);
    texture.setFilters(0, magnification, 0);
}

// The size has to be set here, before any texture is attached: attachDepthTexture and the callers
// read the texture dimensions back from the target.
void makeTarget(R::RenderTarget& target, uint32_t size)
{
    target.construct();
    target.setSize(size, size);
}

// A depth texture of the target's size attached as its depth.
void attachDepthTexture(R::RenderTarget& target, R::Texture& texture)
{
    makeRenderTexture(texture, target.getWidth(), target.getHeight(), kFormatDepth32Float, 0);
    target.setDepthTexture(&texture);
}

// Releases what the flag says was made, once.
void releaseTexture(R::Texture& texture)
{
    // Callers check their own flag before coming here. The back end's release runs only while one
    // is bound, but the owned pointers are dropped either way.
    if (R::gBackendTable.mpTextureRelease)
        texture.release();
    texture.mpTexture.reset();
    texture.mpSampler.reset();
}

// Clearing the flag makes a repeated call do nothing, which the destructors rely on, since they
// run the destroy functions again after an explicit destroy.
void releaseTarget(R::RenderTarget& target, bool& made)
{
    if (!made)
        return;
    if (R::gBackendTable.mpTargetReset) {
        target.reset();
        target.destroy();
    }
    target.mpPass.reset();
    made = false;
}

} // namespace

ShadowPassTask::ShadowPassTask(const char* name, R::GeometryItem* const* items, uint32_t count,
                               uint32_t passSelector, int32_t viewSlot, R::PassTarget* target, R::RenderCamera* view)
    : RenderTask(name, items, count, R::getRenderPass(passSelector), target, view, false), mpName(name),
      mPassSelector(passSelector), mViewSlot(viewSlot)
{
    // Depth 1 is the farthest value and white the matching colour, so texels no caster covers read
    // as unshadowed.
    setClearDepth(1.0f);
    setClearColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// The tasks are built in generate over a caster array on its stack, which is gone once generate
// returns. That is why the items are copied into the arenas along with the task.
R::RenderCommand* ShadowPassTask::clone(R::FrameArenas& arenas) const
{
    ShadowPassTask* copy = arenas.allocateCopy(*this);
    copyItemsInto(*copy, arenas);
    return copy;
}

void ShadowPassTask::execute()
{
    // Without a map the casters would land in whatever pass is open.
    if (!mpTarget || !mpTarget->mpTarget)
        return;
    // A task without items is legitimate: the variance technique records one to clear its map in a
    // frame without casters.
    if (itemCount() != 0)
        RenderTask::execute();
    else
        R::Backend::clear(mClearColor, kNoStencil, mClearDepth);
}

R::RenderCamera makeShadowCamera(const ShadowView& view)
{
    R::RenderCamera camera;
    std::copy(std::begin(view.mView.m), std::end(view.mView.m), camera.mView);
    std::copy(std::begin(view.mInverseView.m), std::end(view.mInverseView.m), camera.mInverseView);
    std::copy(std::begin(view.mProjection.m), std::end(view.mProjection.m), camera.mProjection);
    // collectCasters stored the light's volume in mpUserData, so the cast restores the original
    // type. The pointer leads into the caller's light descriptor, which must outlive its use, and
    // is null for a light without a volume.
    camera.mpFrustum = static_cast<const Kiv::Math::Frustum*>(view.mpUserData);
    return camera;
}

void ShadowingTechnique::destroyShadowMapResources()
{
    // freeShadowView ignores -1, so destroying twice does no harm. Without the reset to -1 a
    // second call could free a slot that another technique has taken since.
    freeShadowView(mViewSlot);
    mViewSlot = -1;
}

// The format must take a pointer and two unsigned values. The log comes before mSize is
// overwritten, so it shows the old and the new size. A slot already held is not given back here:
// destroyShadowMapResources has to run before resources are created again. When the table is full
// or absent, mSize becomes 0 and the answer is false.
bool ShadowingTechnique::takeSlot(const char* logFormat, uint32_t size)
{
    KIV_LOG(Kiv::Base::kLogInfo, logFormat, static_cast<void*>(this), mSize, size);
    mViewSlot = allocShadowView();
    mSize = mViewSlot == -1 ? 0 : size;
    return mViewSlot != -1;
}

// The buffer must hold kMaxShadowCasters entries, and a collector reporting more is cut to that
// number. The slot's view is written only when there are casters; otherwise it keeps its former
// contents. A non-zero answer also guarantees that the slot has a view, which is what lets the
// generate functions dereference getShadowView without a check.
uint32_t ShadowingTechnique::collectCasters(R::GeometryItem** buffer, const LightShadowDescriptor& light,
                                            void* passContext, ShadowCasterCollector collector, void* userData) const
{
    if (!collector)
        return 0;
    const uint32_t count = std::min(
        collector(buffer, kMaxShadowCasters, kShadowCasterPassMask, light.volume(), passContext, userData),
        kMaxShadowCasters);
    ShadowView* view = getShadowView(mViewSlot);
    if (count == 0 || !view)
        return 0;
    view->mView = light.mView;
    Matrix4::inverse(view->mInverseView, light.mView);
    view->mProjection = light.mProjection;
    view->mpUserData = light.volume();
    return count;
}

ShadowingTechniqueShadowMap::ShadowingTechniqueShadowMap() : mLightViewProj(kIdentity) {}

// When a derived destructor has already released everything, this second run finds slot -1 and a
// cleared flag, so nothing is released twice.
ShadowingTechniqueShadowMap::~ShadowingTechniqueShadowMap() { ShadowingTechniqueShadowMap::destroyShadowMapResources(); }

R::ResourceObject* ShadowingTechniqueShadowMap::getTexture(int32_t)
{
    // Without casters generate records no pass, so the map still holds an earlier frame and must
    // not be sampled.
    return mCasterCount != 0 ? mapOrFallback(mDepthMap) : fallbackTexture();
}

void ShadowingTechniqueShadowMap::fillLightUniforms(const Matrix4& eye, ShadowLightUniforms& uniforms) const
{
    // Scales the kernel to the 0 to 1 range of map coordinates: a scale of 2 on a map of 1024
    // gives about 0.00195, two texels. A size of 0, left by a failed takeSlot, gives 0 instead of
    // a division by zero.
    uniforms.mShadowColorKernelSize[3] = mSize != 0 ? mKernelScale / float(mSize) : 0.0f;
    uniforms.mPcssParams[0] = kPcssParams[0];
    uniforms.mPcssParams[1] = kPcssParams[1];
    Matrix4::multiply(uniforms.mShadowLightViewProj, eye, mLightViewProj);
}

void ShadowingTechniqueShadowMap::generate(R::CommandList& list, const LightShadowDescriptor& light,
                                           void* passContext, ShadowCasterCollector collector, void* userData)
{
    if (!hasResources())
        return;
    // The operands stand in the order they are applied, view first and projection second. The
    // product is stored before the caster check, so the uniforms follow the light even in a frame
    // without casters.
    Matrix4::multiply(mLightViewProj, light.mView, light.mProjection);
    R::GeometryItem* casters[kMaxShadowCasters];
    mCasterCount = int32_t(collectCasters(casters, light, passContext, collector, userData));
    if (mCasterCount == 0)
        return;
    R::RenderCamera camera = makeShadowCamera(*getShadowView(mViewSlot));
    // With no target made the pass target is null, and ShadowPassTask::execute then returns
    // without drawing.
    const ShadowPassTask task(kShadowGeneratorTaskName, casters, uint32_t(mCasterCount), kDepthPassSelector,
                              mViewSlot, mbTargetMade ? &mPassTarget : nullptr, &camera);
    R::RenderFrame::addTask(list, task, false);
}

void ShadowingTechniqueShadowMap::makeDepthTarget(uint32_t size)
{
    // The largest accepted size, 4096, fits the 16-bit rectangle. If the back end makes no
    // targets, the technique keeps its slot and getTexture answers the fallback.
    mPassTarget = R::PassTarget(0, 0, uint16_t(size), uint16_t(size));
    if (!backendMakesTargets(size))
        return;
    makeTarget(mRenderTarget, size);
    attachDepthTexture(mRenderTarget, mDepthTexture);
    mbTargetMade = true;
    mPassTarget.mpTarget = &mRenderTarget;
    mDepthMap.setTexture(&mDepthTexture);
}

void ShadowingTechniqueShadowMap::createShadowMapResources(uint32_t size)
{
    if (takeSlot("ShadowingTechniqueShadowMap::createShadowMapResources %p prev=%u, curr=%u", size))
        makeDepthTarget(size);
}

void ShadowingTechniqueShadowMap::destroyShadowMapResources()
{
    ShadowingTechnique::destroyShadowMapResources();
    // The binding and the pass target let go of the texture and the render target before these are
    // released, so neither points at something already gone.
    mDepthMap.setTexture(nullptr);
    mPassTarget.mpTarget = nullptr;
    // Has to be tested before releaseTarget, which clears the flag.
    if (mbTargetMade)
        releaseTexture(mDepthTexture);
    releaseTarget(mRenderTarget, mbTargetMade);
    mCasterCount = 0;
}

ShadowingTechniqueShadowMapMask::~ShadowingTechniqueShadowMapMask()
{
    ShadowingTechniqueShadowMapMask::destroyShadowMapResources();
}

R::ResourceObject* ShadowingTechniqueShadowMapMask::getTexture(int32_t index)
{
    if (index == 0)
        return ShadowingTechniqueShadowMap::getTexture(0);
    // The caster count is tested as well because mpBlurredMask survives a frame without casters
    // and would show an old mask.
    return mCasterCount != 0 && mDepthMap.texture() && mpBlurredMask ? mpBlurredMask : fallbackTexture();
}

void ShadowingTechniqueShadowMapMask::createShadowMapResources(uint32_t size)
{
    ShadowingTechniqueShadowMap::createShadowMapResources(size);
    if (!hasResources())
        return;
    mMaskMode = 0;
    mBlurPassCount = 2;
    if (!mbTargetMade)
        return;
    // The mask is colour target 0 of the caster pass.
    const uint32_t format = R::Backend::supportsFeature(kFeatureSingleChannel) ? kFormatR8 : kFormatB5G6R5;
    makeRenderTexture(mMaskTexture, mRenderTarget.getWidth(), mRenderTarget.getHeight(), format, 0);
    mRenderTarget.setColorTexture(0, &mMaskTexture);
    // The mask needs a flag of its own: on destruction the base class clears mbTargetMade before
    // the mask is released.
    mbMaskMade = true;
    mMaskBlur.setup(mRenderTarget.getWidth(), mRenderTarget.getHeight(), format, mBlurPassCount);
}

void ShadowingTechniqueShadowMapMask::generate(R::CommandList& list, const LightShadowDescriptor& light,
                                               void* passContext, ShadowCasterCollector collector, void* userData)
{
    // The caster pass renders the mask that the blur reads, so it has to be recorded first.
    ShadowingTechniqueShadowMap::generate(list, light, passContext, collector, userData);
    if (!hasResources() || mCasterCount == 0)
        return;
    // Reset before the blur runs, so that a blur without a result leads to the fallback and not to
    // the previous frame's mask.
    mpBlurredMask = nullptr;
    if (R::Texture* blurred = mMaskBlur.run(list, mBlurPassCount, maskTexture())) {
        mBlurredMask.setTexture(blurred);
        mpBlurredMask = &mBlurredMask;
    }
}

void ShadowingTechniqueShadowMapMask::destroyShadowMapResources()
{
    // The base goes first and releases the render target the mask is attached to; the mask texture
    // follows.
    ShadowingTechniqueShadowMap::destroyShadowMapResources();
    mpBlurredMask = nullptr;
    mBlurredMask.setTexture(nullptr);
    mMaskBlur.release();
    if (mbMaskMade)
        releaseTexture(mMaskTexture);
    mbMaskMade = false;
    mBlurPassCount = 0;
}

ShadowingTechniqueVSM::ShadowingTechniqueVSM() : mLightView(kIdentity), mLightViewProj(kIdentity) {}

ShadowingTechniqueVSM::~ShadowingTechniqueVSM() { ShadowingTechniqueVSM::destroyShadowMapResources(); }

R::ResourceObject* ShadowingTechniqueVSM::getTexture(int32_t index)
{
    // With a single target both moments share one two-channel texture, so each index answers the
    // same map. Casters are not checked here, because a frame without them still clears the map.
    return mapOrFallback(index == 0 || mbSingleTargetMoments ? mMoment1 : mMoment2);
}

void ShadowingTechniqueVSM::fillLightUniforms(const Matrix4& eye, ShadowLightUniforms& uniforms) const
{
    uniforms.mVsmParams[0] = mVsmParams[0];
    uniforms.mVsmParams[1] = mVsmParams[1];
    Matrix4::multiply(uniforms.mVsmShadowInvViewLightViewProj, eye, mLightViewProj);
    Matrix4 viewEye;
    Matrix4::multiply(viewEye, eye, mLightView);
    // In column-major storage row 2 is every fourth float starting at 2: m[2], m[6], m[10] and
    // m[14]. Its product with a position is the light-space Z.
    for (int col = 0; col < 4; ++col)
        uniforms.mVsmShadowInvViewLightViewRow2[col] = viewEye.m[col * 4 + 2];
}

// Parameters and matrices are stored before the casters are collected, so the uniforms are current
// in a frame without them too. The passes go into one nested command list in the order they depend
// on each other: casters or clear, then the second moment, then the filtering.
void ShadowingTechniqueVSM::generate(R::CommandList& list, const LightShadowDescriptor& light, void* passContext,
                                     ShadowCasterCollector collector, void* userData)
{
    if (!hasResources())
        return;
    mVsmParams[0] = light.mVsmParams[0];
    mVsmParams[1] = light.mVsmParams[1];
    mLightView = light.mView;
    Matrix4::multiply(mLightViewProj, light.mView, light.mProjection);
    R::GeometryItem* casters[kMaxShadowCasters];
    const uint32_t count = collectCasters(casters, light, passContext, collector, userData);
    R::CommandList* group = R::RenderFrame::addCommandList(list, false);
    // A frame without casters still clears the moments to the unshadowed value.
    R::RenderCamera camera;
    if (count != 0)
        camera = makeShadowCamera(*getShadowView(mViewSlot));
    // With a count of 0 neither the caster array nor the camera has been filled: the task gets no
    // items and a null camera, and just clears.
    const ShadowPassTask task(count != 0 ? kShadowGeneratorTaskName : kShadowClearTaskName, casters, count,
                              kMomentsPassSelector, mViewSlot, mbTarget1Made ? &mPassTarget : nullptr,
                              count != 0 ? &camera : nullptr);
    R::RenderFrame::addTask(*group, task, false);
    // The second moment is derived from the first before the copies below rewrite that map. The
    // order matters because variance is the mean of the squares minus the square of the mean:
    // depths 0.2 and 0.6 give 0.2 - 0.16 = 0.04, while squaring the averaged 0.4 would give 0.
    if (mbTarget2Made) {
        R::FullscreenPassTask moments;
        moments.init(&mRenderTarget2);
        moments.setProgram(kMomentSquareProgram);
        moments.setInput(0, &mMoment1Texture);
        moments.setRenderState(R::kPostStateDepth);
        moments.setFlip(R::flipByKind());
        R::RenderFrame::addTask(*group, moments, false);
        // Each moment through the scratch depth target and back.
        R::recordDepthCopy(*group, mBlurScratch, &mMoment1Texture, &mRenderTarget1);
        R::recordDepthCopy(*group, mBlurScratch, &mMoment2Texture, &mRenderTarget2);
    } else if (mbSingleTargetMoments && mbTarget1Made) {
        // Here the caster pass has written both moments to the colour texture, so one blur over
        // it, ending in the same target, covers both.
        mMomentsBlur.run(*group, mMomentsBlur.passCount(), &mMomentsRgTexture, &mRenderTarget1);
    }
}

// mbSingleTargetMoments decides which textures are made and is read again by generate, getTexture
// and momentTexture, so it must not change while the resources exist.
void ShadowingTechniqueVSM::createShadowMapResources(uint32_t size)
{
    if (!takeSlot("ShadowingTechniqueVSM::createShadowMapResources %p prev=%u, curr=%u", size))
        return;
    mPassTarget = R::PassTarget(0, 0, uint16_t(size), uint16_t(size));
    if (!backendMakesTargets(size))
        return;
    makeTarget(mRenderTarget1, size);
    // With two targets this depth texture is the first moment itself; with a single target it only
    // serves as the depth buffer of the caster pass.
    attachDepthTexture(mRenderTarget1, mMoment1Texture);
    mbTarget1Made = true;
    if (mbSingleTargetMoments) {
        makeRenderTexture(mMomentsRgTexture, mRenderTarget1.getWidth(), mRenderTarget1.getHeight(),
                          kFormatRg32Float, 1);
        mRenderTarget1.setColorTexture(0, &mMomentsRgTexture);
        mMoment1.setTexture(&mMomentsRgTexture);
        mMomentsBlur.setup(mRenderTarget1.getWidth(), mRenderTarget1.getHeight(), kFormatRg32Float,
                           kMomentsBlurPassCount);
    } else {
        makeTarget(mRenderTarget2, size);
        attachDepthTexture(mRenderTarget2, mMoment2Texture);
        mbTarget2Made = true;
        // attachDepthTexture set the magnification filter to 0; both moments now get the value
        // that the single-target texture is created with.
        mMoment1Texture.setFilters(0, 1, 0);
        mMoment2Texture.setFilters(0, 1, 0);
        mMoment1.setTexture(&mMoment1Texture);
        mMoment2.setTexture(&mMoment2Texture);
        mBlurScratch = R::TargetDescription{};
        mBlurScratch.mWidth = size;
        mBlurScratch.mHeight = size;
        mBlurScratch.mbHasDepth = 1;
        mBlurScratch.mDepthFormat = kFormatDepth32Float;
    }
    mPassTarget.mpTarget = &mRenderTarget1;
}

void ShadowingTechniqueVSM::destroyShadowMapResources()
{
    ShadowingTechnique::destroyShadowMapResources();
    mMoment1.setTexture(nullptr);
    mMoment2.setTexture(nullptr);
    mPassTarget.mpTarget = nullptr;
    mBlurScratch = R::TargetDescription{};
    mMomentsBlur.release();
    // The flags stand for the textures as well as the targets, so the textures go first and
    // releaseTarget clears the flags last.
    if (mbTarget1Made) {
        releaseTexture(mMoment1Texture);
        releaseTexture(mMomentsRgTexture);
    }
    if (mbTarget2Made)
        releaseTexture(mMoment2Texture);
    releaseTarget(mRenderTarget1, mbTarget1Made);
    releaseTarget(mRenderTarget2, mbTarget2Made);
}

R::RenderTarget* ShadowingTechniqueVSM::renderTarget(int32_t index)
{
    if (index == 0)
        return mbTarget1Made ? &mRenderTarget1 : nullptr;
    return index == 1 && mbTarget2Made ? &mRenderTarget2 : nullptr;
}

// Index 1 has a texture only with two targets; in the single-target layout the second moment is a
// channel of texture 0. Other indices, and a technique without targets, answer null.
R::Texture* ShadowingTechniqueVSM::momentTexture(int32_t index)
{
    if (!mbTarget1Made)
        return nullptr;
    if (mbSingleTargetMoments)
        return index == 0 ? &mMomentsRgTexture : nullptr;
    if (index == 0)
        return &mMoment1Texture;
    return index == 1 && mbTarget2Made ? &mMoment2Texture : nullptr;
}

void initShadowing()
{
    // A repeated call keeps the table and the slots in use and only resets the bindings. A new
    // table starts with null entries, so every slot is free.
    if (!gViews)
        gViews = std::make_unique<std::unique_ptr<ShadowView>[]>(kShadowViewCount);
    resetShadowBindings();
}

void shutdownShadowing()
{
    // The casters give their views back before the table goes.
    destroyShadowCasterPool();
    gViews.reset();
}

// Only registers the two steps; the view table does not exist until initShadowing has run.
void installShadowing() { R::setShadowParamTableSteps(&initShadowing, &shutdownShadowing); }

void resetShadowBindings()
{
    R::GlobalShaderParams* params = R::getGlobalShaderParams();
    if (!params) {
        KIV_LOG(Kiv::Base::kLogWarning, "Shadowing: no global shader parameters to reset the shadow textures in");
        return;
    }
    for (const char* name : kShadowTextureParams) {
        const bool mask = std::string_view(name).ends_with("mMask");
        params->setResource(name, 0, mask ? R::getDefaultMaskBindings() : R::getDefaultTextureBinding());
    }
}

// Takes the lowest free slot, so a freed index is soon reused: with 0 and 1 taken and 0 freed, the
// next call answers 0. A holder must therefore forget its index on freeing it. Answers -1 when the
// table is full or absent.
int32_t allocShadowView()
{
    if (!gViews)
        return -1;
    for (int32_t index = 0; index < kShadowViewCount; ++index) {
        if (!gViews[index]) {
            gViews[index] = std::make_unique<ShadowView>(ShadowView{kIdentity, kIdentity, kIdentity, nullptr});
            return index;
        }
    }
    return -1;
}

void freeShadowView(int32_t index)
{
    if (gViews && index >= 0 && index < kShadowViewCount)
        gViews[index].reset();
}

// Null for a missing table, an index out of range such as -1, or a free slot; collectCasters
// treats null as having no casters.
ShadowView* getShadowView(int32_t index)
{
    return gViews && index >= 0 && index < kShadowViewCount ? gViews[index].get() : nullptr;
}

bool shadowViewTableLive() { return gViews != nullptr; }

bool shadowsSupported() { return R::Backend::supportsFeature(kFeatureShadows); }

void setGlobalRenderStateValue(float value) { gRenderStateValue = value; }
float getGlobalRenderStateValue() { return gRenderStateValue; }

} // namespace Kiv::Gameplay
