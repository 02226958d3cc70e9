/*
 * Holds the parts shared by the deferred and forward pipelines: default settings, scene queries,
 * draw passes, and the upkeep of size-dependent render targets. Work is recorded into a command
 * list and not done on the spot. A stage therefore first asks checkManagedTargets whether its
 * targets fit the view; if not, a rebuild is queued and the stage is left out for now. The view
 * size all this rests on is read once, in init, so init must come before any stage.
 * switchRenderPipeline keeps that order when it replaces one pipeline with another.
 */
#include "KivGameplay/Client/Rendering/RenderPipeline.h"

#include "KivGameplay/Client/Rendering/RenderPipelineDeferred.h"
#include "KivGameplay/Client/Rendering/RenderPipelineForward.h"
#include "KivBase/Log/Log.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/RenderCommand.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"

#include <cmath>

namespace Kiv::Gameplay {

namespace R = Kiv::Rasterizer;

void initViewRenderSettings(ViewRenderSettings& settings)
{
    settings.mSsao = 0;
    settings.mAntiAliasing = 0;
    settings.mAntiAliasingHigh = 0;
    settings.mReflectiveMeshes = 0;
    settings.mShadows = 1;
    settings.mAsyncPipelineCompile = 0;
    settings.mSsaoParams = SsaoParams{};
    // At a scale of 0 the wanted SSAO size is 0 by 0, so no SSAO targets are made until a caller
    // sets a scale.
    settings.mSsaoScale = 0.0f;
    settings.mpColourLut = nullptr;
    settings.mpColourGradingTarget = nullptr;
    settings.mShadowDistanceScale = 1.0f;
    settings.mClearColour[0] = 0;
    settings.mClearColour[1] = 0;
    settings.mClearColour[2] = 0;
    settings.mClearColour[3] = 255;
    settings.mEnvironmentColour[0] = 144;
    settings.mEnvironmentColour[1] = 144;
    settings.mEnvironmentColour[2] = 144;
    settings.mEnvironmentColour[3] = 255;
    settings.mpPassBeginHook = nullptr;
    settings.mpSceneQuery = nullptr;
    settings.mpQueryUserData = nullptr;
    settings.mLightLayers = 1;
    settings.mLightCullingRadiusFactor = 1.0f;
    settings.mLightCulling = 0;
    settings.mpOcclusionFill = nullptr;
    settings.mpOcclusionResult = nullptr;
    settings.mCameraInsideTest = 0;
    settings.mDirShadow = ShadowSettings{};
    settings.mLocalDirShadow = ShadowSettings{};
    settings.mSpotShadow = ShadowSettings{};
}

TargetSize wantedTargetSize(ManagedStage stage, uint32_t viewWidth, uint32_t viewHeight, float ssaoScale)
{
    // Halves with truncation and never answers 0: 1080 gives 540, 5 gives 2, and 3, 1 and 0 all
    // give 1. A view of size 0 therefore still asks for a 1 by 1 half-depth target, unlike the
    // full-size stages.
    const auto half = [](uint32_t side) { return side / 2 < 2 ? 1u : side / 2; };
    switch (stage) {
    case ManagedStage::Ssao: {
        // Truncated; a scale that is negative or not a number makes nothing.
        const float width = float(viewWidth) * ssaoScale;
        const float height = float(viewHeight) * ssaoScale;
        // The comparisons are negated so that a NaN, which fails every comparison, also lands
        // here. Converting a NaN or a value of -1 or less to an unsigned integer would be
        // undefined. In the normal case 1280 at scale 0.5 gives 640.
        if (!(width >= 0.0f) || !(height >= 0.0f))
            return {};
        return {uint32_t(width), uint32_t(height)};
    }
    case ManagedStage::Reflections:
    case ManagedStage::AntiAliasing:
        return {viewWidth, viewHeight};
    case ManagedStage::HalfDepth:
        return {half(viewWidth), half(viewHeight)};
    }
    return {};
}

void addDrawPass(R::CommandList& list, const char* name, const ViewRenderSettings& settings, uint32_t passIndex,
                 R::PassTarget* target, R::RenderCamera* camera, R::GeometryItem* const* sources, uint32_t count,
                 bool clear, bool discardDepth, uint32_t discardMask, bool clearStencil, bool linearClear)
{
    // An empty list records nothing at all, not even the clear, so a caller cannot count on this
    // pass to clear the target when there are no sources.
    if (count == 0)
        return;
    R::RenderTask task(name, sources, count, R::getRenderPass(passIndex), target, camera, true);
    if (clear) {
        const uint8_t* colour = settings.mClearColour;
        task.setClearDepth(1.0f);
        // The linear variant converts the three colour channels but not alpha, which is coverage
        // and not gamma-encoded. A byte of 144 clears to about 0.284 here and to about 0.565 in
        // the plain branch.
        if (linearClear)
            task.setClearColor(linearFromGamma(colour[0]), linearFromGamma(colour[1]), linearFromGamma(colour[2]),
                               colour[3] / 255.0f);
        else
            task.setClearColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f);
    }
    task.mDepthDiscard = discardDepth ? 1 : 0;
    task.setDiscardMask(discardMask);
    if (clearStencil)
        task.setClearStencil(0);
    if (settings.mpPassBeginHook)
        task.mpBeginHook = settings.mpPassBeginHook;
    R::RenderFrame::addTask(list, task, false);
}

// Uses a plain 2.2 power curve: 0 maps to 0 and 255 to 1, with the values between pulled darker.
float linearFromGamma(uint8_t channel) { return std::pow(channel / 255.0f, 2.2f); }

uint32_t runSceneQuery(const ViewRenderSettings& settings, R::GeometryItem** out, uint32_t capacity, uint32_t passKind,
                       void* queryContext, uint32_t flags)
{
    if (!settings.mpSceneQuery || !out || capacity == 0)
        return 0;
    const uint32_t count = settings.mpSceneQuery(out, capacity, passKind, queryContext, flags, settings.mpQueryUserData);
    // The callback may answer more than it was allowed to write, so its count cannot be used as a
    // length here.
    if (count > capacity) {
        KIV_LOG(Kiv::Base::kLogWarning, "RenderPipeline: scene query for pass kind %u answered %u of %u sources",
                passKind, count, capacity);
        // The entries it did not write are whatever the array held: only the
        // non-null ones are kept.
        uint32_t kept = 0;
        // Compacts in place and keeps the order; kept never runs ahead of i, so no unread entry is
        // overwritten. With a capacity of 4 and {a, null, b, null}, the array starts a, b and the
        // answer is 2.
        for (uint32_t i = 0; i < capacity; ++i) {
            if (out[i])
                out[kept++] = out[i];
        }
        return kept;
    }
    return count;
}

void addEnvironmentColour(R::CommandList& list, const uint8_t colour[4], R::ResourceObject* luminance)
{
    EnvironmentColourPayload payload;
    for (uint32_t i = 0; i < 4; ++i)
        payload.mColour[i] = colour[i];
    payload.mpLuminance = luminance;
    R::RenderFrame::addTask(list, EnvironmentColourTask(payload), false);
}

void RenderPipeline::init(R::RenderTarget* output)
{
    // With no output, or no size queries in the back end, both sides become 0, and the stages
    // whose size follows the full view then make no targets.
    const bool sized = output && R::gBackendTable.mpTargetGetWidth && R::gBackendTable.mpTargetGetHeight;
    mViewWidth = sized ? R::gBackendTable.mpTargetGetWidth(output) : 0;
    mViewHeight = sized ? R::gBackendTable.mpTargetGetHeight(output) : 0;
}

void RenderPipeline::release()
{
    mSsaoTargets.mFirst.destroy();
    mSsaoTargets.mSecond.destroy();
    mSsaoTargets.mPair.destroy();
    mReflectionTargets.destroy();
    mHalfDepthTargets[0].destroy();
    mHalfDepthTargets[1].destroy();
}

// True means the targets exist at the wanted size and can be used now. False means the stage must
// be skipped: either the wanted size is zero, or a rebuild was just queued and runs only when the
// commands are executed. After a resize from 1920 by 1080 to 1280 by 720 the answer stays false
// until that command has run.
bool RenderPipeline::checkManagedTargets(R::CommandList& list, ManagedStage stage, float ssaoScale,
                                         R::Texture* outputDepth)
{
    const TargetSize wanted = wantedTargetSize(stage, mViewWidth, mViewHeight, ssaoScale);
    if (wanted.mWidth == 0 || wanted.mHeight == 0)
        return false;
    // One target stands for its whole set, which works because each recreate task rebuilds the set
    // together.
    const GpuRenderTarget* first = nullptr;
    switch (stage) {
    case ManagedStage::Ssao:
        first = &mSsaoTargets.mFirst;
        break;
    case ManagedStage::Reflections:
        first = &mReflectionTargets.mFirst;
        break;
    case ManagedStage::AntiAliasing:
        first = &mAaTarget;
        break;
    case ManagedStage::HalfDepth:
        first = &mHalfDepthTargets[0];
        break;
    }
    if (first->mpTarget && first->getWidth() == wanted.mWidth && first->getHeight() == wanted.mHeight)
        return true;
    switch (stage) {
    case ManagedStage::Ssao:
        // The command carries the member's address and not a copy, so the rebuilt targets appear
        // in this pipeline, where the next check finds them.
        R::RenderFrame::addTask(list, RecreateSsaoTargetsTask({&mSsaoTargets, wanted.mWidth, wanted.mHeight}), false);
        break;
    case ManagedStage::Reflections:
        R::RenderFrame::addTask(
            list, RecreateReflectionTargetsTask({&mReflectionTargets, wanted.mWidth, wanted.mHeight, outputDepth}),
            false);
        break;
    case ManagedStage::AntiAliasing:
        R::RenderFrame::addTask(list, RecreateAaTargetTask({&mAaTarget, wanted.mWidth, wanted.mHeight}), false);
        break;
    case ManagedStage::HalfDepth:
        R::RenderFrame::addTask(
            list,
            RecreateHalfDepthTargetsTask({{&mHalfDepthTargets[0], &mHalfDepthTargets[1]}, wanted.mWidth, wanted.mHeight}),
            false);
        break;
    }
    return false;
}

bool RenderPipeline::addHalfDepthStage(R::CommandList& list, const ViewRenderSettings& settings, R::Texture* outputDepth,
                                       bool linearise, const Kiv::Math::Matrix4& projection, float nearDistance,
                                       float farDistance)
{
    // On false nothing was recorded, and the caller must not sample the half-size depth in this
    // frame.
    if (!checkManagedTargets(list, ManagedStage::HalfDepth, settings.mSsaoScale, outputDepth))
        return false;
    R::recordDepthDownsample(list, mHalfDepthTargets[0].mpTarget, outputDepth);
    // Reads the depth that the downsample just above writes, so the two must stay in this order.
    if (linearise)
        R::recordLinearizeDepth(list, mHalfDepthTargets[1].mpTarget, mHalfDepthTargets[0].mpDepth, projection,
                                nearDistance, farDistance);
    return true;
}

void RenderPipeline::addReflectiveStage(R::CommandList& list, const ViewRenderSettings& settings, R::PassTarget& output,
                                        R::RenderCamera& camera, R::GeometryItem* const* sources, uint32_t count,
                                        R::Texture* normals, const Kiv::Math::Matrix4& projection, bool halfDepth)
{
    R::RenderTarget* outputTarget = output.mpTarget;
    R::Texture* outputDepth = outputTarget ? outputTarget->getDepthTexture() : nullptr;
    // The target check stands before the halfDepth test on purpose of order: the rebuild is queued
    // even while the half-size depth is not ready, so both can be ready together. With no sources
    // neither happens, and no reflection targets are made.
    if (count == 0 || !checkManagedTargets(list, ManagedStage::Reflections, settings.mSsaoScale, outputDepth) ||
        !halfDepth)
        return;
    // Copies the output's pass description and swaps only the target, so its other settings carry
    // over.
    R::PassTarget reflectiveTarget = output;
    reflectiveTarget.mpTarget = mReflectionTargets.mFirst.mpTarget;
    R::RenderTask reflective("Reflective meshes", sources, count, R::getRenderPass(R::kRenderPassReflective),
                             &reflectiveTarget, &camera, true);
    // Only colour is cleared. The reflection target is created over the output's depth texture,
    // and the depth already there must survive to hide meshes behind other geometry.
    reflective.setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    R::RenderFrame::addTask(list, reflective, false);
    R::ReflectionSet set;
    // The full-size colour just drawn is the input, and the half-size second target receives the
    // reflections.
    set.mpTexture = mReflectionTargets.mFirst.mpColor;
    set.mpTarget = mReflectionTargets.mSecond.mpTarget;
    set.mpReflectionTexture = mReflectionTargets.mSecond.mpColor;
    R::recordReflections(list, projection, settings.mReflectionParams, set,
                         outputTarget ? outputTarget->getColorTexture(0) : nullptr, mHalfDepthTargets[0].mpDepth,
                         normals, outputTarget);
}

RenderPipeline* switchRenderPipeline(RenderPipeline*& current, int32_t kind, R::RenderTarget* output)
{
    // A pipeline of the same kind is returned untouched: init is not run again, and output is not
    // looked at.
    if (current && current->kind() == kind)
        return current;
    if (current) {
        current->release();
        delete current;
        // Cleared at once because current is the caller's own pointer: for a kind that matches
        // neither pipeline it stays null, and null is returned.
        current = nullptr;
    }
    if (kind == RenderPipeline::kKindDeferred)
        current = new RenderPipelineDeferred();
    else if (kind == RenderPipeline::kKindForward)
        current = new RenderPipelineForward();
    if (current)
        current->init(output);
    return current;
}

} // namespace Kiv::Gameplay
