/*
 * Draws a view with deferred shading by recording tasks into a command list in a fixed order. The
 * lights are gathered first and the shadow-casting ones get their casters; then the scene's
 * opaques are split into a G-buffer list and a forward list, whose counts steer the passes that
 * follow. The light list, the item arrays and the caster map are members refilled as frames are
 * recorded, so they describe the latest frame and not a history. init builds the meshes and
 * occlusion buffers as far as the back end's function table allows, and two flags tell release and
 * the occlusion test what exists.
 */
#include "KivGameplay/Client/Rendering/RenderPipelineDeferred.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Client/Rendering/DeferredComposite.h"
#include "KivGameplay/Client/Rendering/OpaquePartition.h"
#include "KivGameplay/Client/Shadowing/ShadowCasters.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/AsyncPipelineTasks.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Metal/MetalBuffers.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Gameplay {

namespace R = Kiv::Rasterizer;

namespace {

constexpr int kAllLightKinds = 31;
constexpr uint16_t kAnyLightFlags = 0xffff;
constexpr uint16_t kViewLightGroups = 2;

// Vertex usage of a static vertex buffer, and the position attribute.
constexpr uint32_t kVolumeVertexUsage = 4;
constexpr uint32_t kPositionSlot = 0;

// Builds a position-only mesh of Count vertices, three floats each. Count is part of the builder's
// parameter type, so a builder for another vertex count does not compile. When addBuffer answers a
// negative index the attribute is left out, as there is no buffer to bind it to.
template <uint32_t Count>
void makeVolume(R::VertexLayout& mesh, void (*build)(float (&)[Count * 3]))
{
    float vertices[Count * 3];
    build(vertices);
    mesh.construct();
    mesh.reset(Count);
    const int32_t buffer = mesh.addBuffer(vertices, uint32_t(sizeof vertices), kVolumeVertexUsage, 0);
    if (buffer >= 0)
        mesh.addAttribute(kPositionSlot, uint32_t(buffer), R::kAttributeFloat, 3, 0, true);
}

// init tests the table entries that build a layout but not these two, so each is tested here
// before the call that depends on it.
void releaseVolume(R::VertexLayout& mesh)
{
    if (R::gBackendTable.mpLayoutRelease)
        mesh.release();
    if (R::gBackendTable.mpLayoutDestroy)
        mesh.destroy();
}

// Copies the matrix out of the camera, so the stages share a value that no longer depends on the
// camera's own storage.
Kiv::Math::Matrix4 projectionOf(const R::RenderCamera& camera)
{
    Kiv::Math::Matrix4 projection;
    std::memcpy(projection.m, camera.getProjectionMatrix(), sizeof projection.m);
    return projection;
}

} // namespace

// The base destructor is defaulted and releases nothing itself, so this call is what frees the
// targets when the owner has not called release first.
RenderPipelineDeferred::~RenderPipelineDeferred() { release(); }

void RenderPipelineDeferred::init(R::RenderTarget* output)
{
    RenderPipeline::init(output);
    mGBuffer.create(output);
    // All four entries are needed to fill a layout. If one is null the volume meshes stay unmade,
    // and mbMeshesMade, still false, also rules out the occlusion buffers below, whose point
    // meshes go through the same calls.
    if (R::gBackendTable.mpLayoutConstruct && R::gBackendTable.mpLayoutReset && R::gBackendTable.mpLayoutAddBuffer &&
        R::gBackendTable.mpLayoutAddAttribute) {
        makeVolume<kBoxVolumeVertices>(mBoxMesh, &buildBoxVolume);
        makeVolume<kConeVolumeVertices>(mConeMesh, &buildConeVolume);
        makeVolume<kSphereVolumeVertices>(mSphereMesh, &buildSphereVolume);
        mbMeshesMade = true;
    }
    const int32_t kind = R::getBackendKind();
    // The release and destroy entries are required up front because release calls both without
    // testing the table again. mbOcclusionMade keeps a second init from constructing the buffers
    // over live ones.
    if (kind != 0 && kind != 5 && !mbOcclusionMade && mbMeshesMade && R::gBackendTable.mpBufferConstruct &&
        R::gBackendTable.mpBufferCreate && R::gBackendTable.mpBufferRelease && R::gBackendTable.mpBufferDestroy) {
        // Zeroed start contents that give each point buffer its full size: three floats, so 12
        // bytes, for each of the kOcclusionPointCapacity points.
        static const float kNoPoints[kOcclusionPointCapacity * 3] = {};
        const bool wide = kind == 2 || kind == 3;
        for (uint32_t i = 0; i < kOcclusionFrames; ++i) {
            GpuMesh& points = mOcclusionPoints[i];
            points.construct();
            points.reset(kOcclusionPointCapacity);
            const int32_t buffer = points.addBuffer(kNoPoints, uint32_t(sizeof kNoPoints), kVolumeVertexUsage, 0);
            if (buffer >= 0)
                points.addAttribute(kPositionSlot, uint32_t(buffer), R::kAttributeFloat, 3, 0, true);
            mVisibilityBuffers[i].construct();
            mVisibilityBuffers[i].create(
                wide ? OcclusionTestTask::kWideVisibilityBytes : OcclusionTestTask::kVisibilityBytes, 7, nullptr);
        }
        // The turn is advanced before it is used, so the first test runs with turn 1, followed by
        // 2, 0, 1 and so on.
        mOcclusionFrame = 0;
        mbOcclusionMade = true;
    }
}

void RenderPipelineDeferred::release()
{
    if (R::GlobalShaderParams* params = R::getGlobalShaderParams())
        params->setResource(kSurfaceLuminanceParam, 0, R::getDefaultTextureBinding());
    // Clearing the flag after the release makes a second call pass over the meshes. The occlusion
    // block below works the same way, which matters because the destructor calls release again
    // after an explicit one.
    if (mbMeshesMade) {
        releaseVolume(mBoxMesh);
        releaseVolume(mConeMesh);
        releaseVolume(mSphereMesh);
        mbMeshesMade = false;
    }
    if (mbOcclusionMade) {
        for (uint32_t i = 0; i < kOcclusionFrames; ++i) {
            mVisibilityBuffers[i].release();
            mVisibilityBuffers[i].destroy();
            releaseVolume(mOcclusionPoints[i]);
        }
        mbOcclusionMade = false;
    }
    mGBuffer.release();
    RenderPipeline::release();
}

// Records the visibility test for one turn of the ring of buffers. It needs the buffers from init
// and both callbacks in the settings; lacking any of these it returns before the turn moves on.
// Back-end kind 2 has buffers made by init but records no test here.
void RenderPipelineDeferred::addOcclusionTest(R::CommandList& list, const ViewRenderSettings& settings,
                                              const R::RenderCamera& camera)
{
    const int32_t kind = R::getBackendKind();
    if (!mbOcclusionMade || kind == 0 || kind == 2 || kind == 5 || !settings.mpOcclusionFill ||
        !settings.mpOcclusionResult)
        return;
    mOcclusionFrame = (mOcclusionFrame + 1) % kOcclusionFrames;
    const uint32_t turn = mOcclusionFrame;
    // The payload carries pointers, not matrices, so the camera's values are copied into storage
    // belonging to this turn. With three turns, a slot is overwritten by the third test after the
    // one that filled it; a single shared slot would be changed by the very next test.
    std::memcpy(mOcclusionView[turn].m, camera.getViewMatrix(), sizeof mOcclusionView[turn].m);
    std::memcpy(mOcclusionProjection[turn].m, camera.getProjectionMatrix(), sizeof mOcclusionProjection[turn].m);
    OcclusionTestTask::Payload payload;
    payload.mpFill = settings.mpOcclusionFill;
    payload.mpResult = settings.mpOcclusionResult;
    payload.mpPoints = &mOcclusionPoints[turn];
    payload.mpVisibility = &mVisibilityBuffers[turn];
    payload.mpView = &mOcclusionView[turn];
    payload.mpProjection = &mOcclusionProjection[turn];
    R::RenderFrame::addTask(list, OcclusionTestTask(payload), false);
}

namespace {

// Where the pipeline's caster map keeps a light.
uint32_t casterKey(uint32_t lightId) { return Kiv::Base::hashLookup2(nullptr, 0, lightId); }

// Together these limits keep a spot light's shadow volume from collapsing: the far distance is at
// least 0.35 and so stays beyond the near distance of 0.25, even for a light with range 0.
constexpr float kSpotShadowNear = 0.25f;
constexpr float kSpotShadowMinFar = 0.35f;
constexpr float kSpotShadowMinFov = 1.0f;
constexpr float kSpotShadowMaxFov = 165.0f;

// The shared fields of a light with a caster.
template <typename LightKind>
const LightKind& identified(const R::Light& light)
{
    // The cast is unchecked, so the caller must have matched light.kind() to LightKind first, as
    // both switches in processShadowLights do.
    return static_cast<const LightKind&>(light);
}

} // namespace

// Null has two causes: the light has no entry this frame, or its entry holds null because the pool
// gave it no caster. The answer holds until the next processShadowLights, which empties the map.
ShadowCaster* RenderPipelineDeferred::findShadowCaster(uint32_t lightId) const
{
    const uint32_t index = mShadowCasterMap.find(casterKey(lightId));
    const void* value = mShadowCasterMap.value(index);
    if (!value)
        return nullptr;
    ShadowCaster* caster = nullptr;
    // The map stores values as raw bytes of pointer size, so the pointer is copied out rather than
    // read through a cast.
    std::memcpy(&caster, value, sizeof caster);
    return caster;
}

void RenderPipelineDeferred::processShadowLights(R::CommandList& list, const ViewRenderSettings& settings,
                                                 const Kiv::Math::Frustum* cameraVolume)
{
    // Ageing and emptying come before the shadow switch is tested, so with shadows off the pool
    // still ages and findShadowCaster finds no caster left from an earlier frame.
    ageShadowCasterPool();
    mShadowCasterMap.empty();
    mShadowCastingCount = 0;
    if (!settings.mShadows)
        return;

    // Lights beyond the shadow distance cast none (not after a full query).
    LightVisibilityTester nearTester;
    bool distanceTest = false;
    if (!mFullLightQuery && cameraVolume && cameraVolume->mProjection == Kiv::Math::Frustum::kPerspective) {
        const float far = cameraVolume->mFar;
        // With far 1000 and a scale of 0.3 the reach is 300 and lights are tested against the
        // shortened volume. With a scale of 1 or more the reach is clamped to 1000, equal to far,
        // and the extra test is dropped since it would use the camera's own range.
        const float reach = std::clamp(far * settings.mShadowDistanceScale, 0.0f, far);
        if (reach < far) {
            const Kiv::Math::Vector3& eye = cameraVolume->mEye;
            const Kiv::Math::Vector3& forward = cameraVolume->mForward;
            // The second argument is a point to look at, not a direction, hence the eye plus the
            // forward vector: eye (1, 2, 3) with forward (0, 0, 1) gives (1, 2, 4).
            nearTester.mVolume.setPerspective(eye, {eye.x + forward.x, eye.y + forward.y, eye.z + forward.z},
                                              cameraVolume->mUp, cameraVolume->mNear, reach, cameraVolume->mAspect,
                                              cameraVolume->mFieldOfView);
            nearTester.mbCameraInside = settings.mCameraInsideTest != 0;
            distanceTest = true;
        }
    }

    for (uint32_t i = 0; i < mLights.count(); ++i) {
        const R::Light* light = mLights.mLights[i];
        if (!light || (light->mFlags & R::kLightCastsShadows) == 0)
            continue;
        const ShadowSettings* shadow = nullptr;
        uint32_t id = 0;
        float kernel = 1.0f;
        float aux = 0.0f;
        float renderValue = 0.0f;
        int32_t shift = 0;
        // Reads the fields the three light types have under the same names. Being generic, it
        // needs the concrete type, which is why each case casts before calling it.
        const auto take = [&](const auto& lit, const ShadowSettings& kindSettings) {
            shadow = &kindSettings;
            id = lit.mId;
            kernel = lit.mKernel;
            aux = lit.mColourW;
            renderValue = lit.mShadowRenderValue;
            shift = lit.mSizeShift;
        };
        switch (light->kind()) {
        case R::kLightDirectional:
            take(identified<R::DirLight>(*light), settings.mDirShadow);
            break;
        case R::kLightLocalDirectional:
            take(identified<R::LocalDirLight>(*light), settings.mLocalDirShadow);
            break;
        case R::kLightSpot:
            take(identified<R::SpotLight>(*light), settings.mSpotShadow);
            break;
        default:
            // This continues the loop over the lights, not just the switch, so below this point
            // shadow is non-null and the light is one of the three kinds. Other kinds are not
            // counted either.
            continue;
        }
        // Counted before the distance test, so the number includes lights too far away to be given
        // a caster this frame.
        ++mShadowCastingCount;
        if (distanceTest && !nearTester.isVisible(*light))
            continue;

        ShadowCaster* caster = acquireShadowCaster(id, *shadow, shift);
        // A new key has no value index yet and gets one appended. When a second light has the same
        // key, its caster overwrites the first one's, so the later light in the list wins. A null
        // caster is stored as well, which is why the null test comes after this block.
        if (Kiv::Base::HashPair* pair = mShadowCasterMap.insert(casterKey(id))) {
            if (pair->index == Kiv::Base::HashRegistry::kNone)
                pair->index = mShadowCasterMap.append(&caster);
            else if (void* value = mShadowCasterMap.value(pair->index))
                std::memcpy(value, &caster, sizeof caster);
        }
        if (!caster)
            continue;
        caster->setParamA(kernel);
        caster->setParamB(aux);
        switch (light->kind()) {
        case R::kLightDirectional: {
            const auto& directional = identified<R::DirLight>(*light);
            DirectionalShadowView view(directional.mDirection, cameraVolume, shadow->mpBoundsCallback,
                                       shadow->mIgnoreViewBounds != 0);
            caster->render(list, view, settings.mpSceneQuery, settings.mpQueryUserData, renderValue);
            break;
        }
        case R::kLightLocalDirectional: {
            BoxShadowView view(identified<R::LocalDirLight>(*light).mTransform);
            caster->render(list, view, settings.mpSceneQuery, settings.mpQueryUserData, renderValue);
            break;
        }
        // Stands for spot lights alone, as the first switch has already sent every other kind on
        // to the next light. A cone angle of 170 becomes 165 and a range of 0.1 becomes 0.35.
        default: {
            const auto& spot = identified<R::SpotLight>(*light);
            SpotShadowView view(spot.mTransform, std::clamp(spot.mConeAngle, kSpotShadowMinFov, kSpotShadowMaxFov),
                                kSpotShadowNear, std::max(spot.mRange, kSpotShadowMinFar));
            caster->render(list, view, settings.mpSceneQuery, settings.mpQueryUserData, renderValue);
            break;
        }
        }
    }

    if (mFullLightQuery) {
        Kiv::Base::logMessage(Kiv::Base::kLogInfo, "Libraries/KivGameplay/Client/Rendering/RenderPipelineDeferred",
                              1117, "First frame lights query: queried %u from which %u are shadowCasting",
                              mLights.count(), mShadowCastingCount);
    }
    // Must stay after the loop and the log: the distance test and the message above both depend on
    // the request, and render has read it for its light query before calling here.
    mFullLightQuery = 0;
}

void RenderPipelineDeferred::render(R::CommandList& list, const ViewRenderSettings& settings, R::PassTarget& output,
                                    R::RenderCamera& camera, void* queryContext, float cookieTime)
{
    mCookieTime = cookieTime;
    addEnvironmentColour(list, settings.mEnvironmentColour, nullptr);

    // The lights the view sees; all of them, counted, once after a request.
    mLights.clear();
    LightVisibilityTester tester;
    const Kiv::Math::Frustum* frustum = camera.getFrustum();
    if (frustum)
        tester.mVolume = *frustum;
    // A null tester makes the query take lights without a visibility test. That is used for a
    // pending full query, and also when the camera has no frustum, since the tester's volume would
    // then be unset. kLightCapacity is passed as the limit in both cases.
    const bool everyLight = mFullLightQuery != 0 || !frustum;
    R::queryLights(mLights, kAllLightKinds, kAnyLightFlags, kViewLightGroups, settings.mLightLayers,
                   everyLight ? nullptr : &tester, kLightCapacity);
    // Has to follow the light query, whose list it walks, and precede addLightTasks, so that this
    // frame's casters are in the map when the light blocks are set up.
    processShadowLights(list, settings, frustum);

    // Paired with the pop after the effects pass. No return may be added between the two, or the
    // pushed state would stay in force.
    R::addPushAsyncPipelineCreation(list, settings.mAsyncPipelineCompile);

    // A copy of the output description with the target swapped, so the G-buffer pass keeps the
    // output's other pass settings while the caller's object stays unchanged.
    R::PassTarget gBufferTarget = output;
    gBufferTarget.mpTarget = &mGBuffer.mTarget;

    // Queried ahead of the passes because the count decides whether the normals must be stored.
    // The items have an array of their own, as mSceneItems is filled twice in this function.
    const uint32_t reflectiveCount =
        settings.mReflectiveMeshes
            ? runSceneQuery(settings, mReflectiveItems, kReflectiveCapacity, kScenePassReflective, queryContext, 0)
            : 0;
    const uint32_t opaqueCount =
        runSceneQuery(settings, mSceneItems, kSceneCapacity, kScenePassOpaque, queryContext, 0);
    const R::RenderPass* gBufferPass = R::getRenderPass(R::kRenderPassDeferredGeometry);
    const OpaquePartition split =
        partitionOpaques(mSceneItems, opaqueCount, gBufferPass ? gBufferPass->primary() : R::kNoPassIndex,
                         mDeferredItems, mForwardItems);
    mDeferredCount = split.mDeferredCount;
    mForwardCount = split.mForwardCount;

    // normal_specPower is kept past the pass only when a later stage reads it.
    const bool postStages = settings.mSsao != 0 || reflectiveCount > 0;
    // Bit 1 stands for colour attachment 1. With SSAO off and no reflective items the mask is 2
    // and the attachment is dropped; with SSAO off and three reflective items it is 0 and
    // everything is stored.
    const uint32_t discardMask = postStages ? 0 : 2;
    R::RenderTarget* outputTarget = output.mpTarget;
    R::Texture* outputDepth = outputTarget ? outputTarget->getDepthTexture() : nullptr;
    if (mDeferredCount > 0) {
        // lightAccum is linear and the composite takes it to gamma: cleared
        // with the linear clear colour, a pixel no source covers (the
        // lights leave it alone) comes out as the view's clear colour.
        addDrawPass(list, "Draw scene main pass", settings, R::kRenderPassDeferredGeometry, &gBufferTarget, &camera,
                    mDeferredItems, mDeferredCount, true, false, discardMask, true, true);
        addOcclusionTest(list, settings, camera);
        addLightTasks(list, camera);
        // Draws the same items again without clearing, so the light already summed in the target
        // is kept and the luminance adds to it.
        addDrawPass(list, "Deferred luminance pass", settings, R::kRenderPassDeferredLuminance, &gBufferTarget,
                    &camera, mDeferredItems, mDeferredCount, false, false, discardMask, false);
        addComposite(&mGBuffer.mColours[kGBufferLightAccum], list, outputTarget, !postStages);
    } else {
        // Without deferred items there is no composite to write the output, so it is cleared
        // directly. This is the frame's only clear when the transparent and effect lists turn out
        // empty too.
        R::ClearTask clear("Deferred no-opaques clear task", &output, &camera);
        clear.setClearDepth(1.0f);
        clear.setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        R::RenderFrame::addTask(list, clear, false);
    }

    if (postStages) {
        const Kiv::Math::Matrix4 projection = projectionOf(camera);
        const float nearDistance = frustum ? frustum->mNear : 0.0f;
        const float farDistance = frustum ? frustum->mFar : 0.0f;
        // Linear depth is requested for SSAO alone, which reads the second half-size target below.
        // Without a frustum both distances are passed as 0.
        const bool halfDepth = addHalfDepthStage(list, settings, outputDepth, settings.mSsao != 0, projection,
                                                 nearDistance, farDistance);
        // Both read the half-resolution depth, so neither runs before it exists.
        if (settings.mSsao && checkManagedTargets(list, ManagedStage::Ssao, settings.mSsaoScale, outputDepth) &&
            halfDepth) {
            // In the condition above, the target check stands before halfDepth on purpose: it is
            // what requests the SSAO targets. Tested the other way round, they would not be
            // requested until the half-resolution depth existed, and SSAO would start later.
            R::AmbientOcclusionParameters parameters;
            // Copies the packed colour byte by byte in memory order; the default 0xff000000 gives
            // 0, 0, 0, 255 on a little-endian platform.
            std::memcpy(parameters.mColor, &settings.mSsaoParams.mColour, 4);
            parameters.mValue = settings.mSsaoParams.mFirst;
            R::recordAmbientOcclusion(list, projection, parameters, mSsaoTargets,
                                      &mGBuffer.mColours[kGBufferNormalSpecPower], mHalfDepthTargets[1].mpDepth,
                                      outputTarget, farDistance);
        }
        addReflectiveStage(list, settings, output, camera, mReflectiveItems, reflectiveCount,
                           &mGBuffer.mColours[kGBufferNormalSpecPower], projection, halfDepth);
    }

    // The first non-empty pass clears when nothing deferred was drawn. With 0 deferred and 2
    // forward items this pass clears and the effects draw on top; with 0 and 0 this call adds
    // nothing and the effects pass clears instead. Clearing in both would wipe the transparents.
    addDrawPass(list, "Draw transparents", settings, R::kRenderPassDeferredTransparent, &output, &camera,
                mForwardItems, mForwardCount, mDeferredCount == 0, true, 0, false);
    // Overwrites the opaque query's results, which is possible because the split has already moved
    // those items into mDeferredItems and mForwardItems.
    const uint32_t effectCount =
        runSceneQuery(settings, mSceneItems, kSceneCapacity, kScenePassEffects, queryContext, 0);
    addDrawPass(list, "Draw effects", settings, R::kRenderPassForward, &output, &camera, mSceneItems, effectCount,
                mDeferredCount == 0 && mForwardCount == 0, true, 0, false);
    R::addPopAsyncPipelineCreation(list);

    // Grading is recorded before anti-aliasing, so the edges are smoothed on the final colours.
    if (settings.mpColourGradingTarget && settings.mpColourLut)
        R::recordColorGrading(list, *settings.mpColourGradingTarget, *settings.mpColourLut,
                              outputTarget ? outputTarget->getColorTexture(0) : nullptr, outputTarget);
    // The check skips anti-aliasing while its target is being made or resized. The SSAO scale is
    // passed just to fill the parameter; this stage's size is that of the view.
    if (settings.mAntiAliasing &&
        checkManagedTargets(list, ManagedStage::AntiAliasing, settings.mSsaoScale, outputDepth)) {
        R::PostHolder holder{mAaTarget.mpTarget, mAaTarget.mpColor};
        R::recordAntialiasing(list, holder, outputTarget ? outputTarget->getColorTexture(0) : nullptr, outputTarget,
                              settings.mAntiAliasingHigh != 0);
    }
}

} // namespace Kiv::Gameplay
