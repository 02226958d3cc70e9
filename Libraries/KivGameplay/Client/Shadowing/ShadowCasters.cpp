/*
 * Records the shadow maps of shadow-casting lights and hands their textures and constants to the
 * light pass. A light's view fills a descriptor with view, projection and culling volume; the
 * caster chooses the static or dynamic fit and passes the descriptor to its technique, which
 * collects the scene's casters through the query given to render. A render call that finds the
 * maps absent or invalidated records only the task that builds them, and drawing waits for a later
 * call. After that, depth maps are redrawn on each render, while a variance map is kept until its
 * light id changes.
 */
#include "KivGameplay/Client/Shadowing/ShadowCasters.h"

#include "KivGameplay/Client/Rendering/PipelineTasks.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/AsyncPipelineTasks.h"
#include "KivRasterizer/Frame/FrameListener.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/Meshes/MeshBinding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

namespace R = Kiv::Rasterizer;
using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;

namespace {

// The all-zero built-in texture the plain variance caster puts in slots 0
// and 1, and the all-0xFF one a depth caster binds while it has no map.
R::BuiltinTextureBinding gZeroTexture(1);
R::BuiltinTextureBinding gWhiteTexture(0);

// What the techniques' caster collection asks the scene with.
struct CasterQuery {
    SceneQuery mpQuery;
    void* mpUserData;
    uint32_t mFilter;
};

// Adapter between the technique's collection callback and the scene query: the pass context
// carries the CasterQuery set up by generateWith. The volume parameter is ignored and the query
// gets null in its place, so no culling volume reaches the scene from here.
uint32_t collectFromScene(R::GeometryItem** items, uint32_t capacity, uint32_t passMask, const Kiv::Math::Frustum*,
                          void* passContext, void*)
{
    const auto* query = static_cast<const CasterQuery*>(passContext);
    if (!query || !query->mpQuery)
        return 0;
    // The query's answer is capped because it may be larger than the array; the loop below must
    // not read past capacity.
    const uint32_t count =
        std::min(query->mpQuery(items, capacity, passMask, nullptr, query->mFilter, query->mpUserData), capacity);
    // Only the sources the query really wrote are drawn.
    uint32_t kept = 0;
    // Packs the non-null entries to the front in their old order: {A, null, B} becomes {A, B} with
    // a count of 2. Writing in place works because kept never runs ahead of i.
    for (uint32_t i = 0; i < count; ++i) {
        if (items[i])
            items[kept++] = items[i];
    }
    return kept;
}

void generateWith(ShadowingTechnique& technique, R::CommandList& list, const LightShadowDescriptor& descriptor,
                  SceneQuery query, void* userData, uint32_t filter)
{
    // The context lives on this stack frame, so the pointer handed to generate is valid only until
    // that call returns.
    CasterQuery context{query, userData, filter};
    technique.generate(list, descriptor, &context, &collectFromScene, nullptr);
}

// Reads the block's shadow fields, lets the technique write its own and
// puts them back; a block too short for the fields is left alone.
void fillShadowFields(const ShadowingTechnique& technique, const Matrix4& inverseView, float* constants,
                      uint32_t floatCount)
{
    // All offsets count floats, not bytes. The last field read here starts at 80 and takes four
    // floats, so a block of 96 covers every copy below.
    if (!constants || floatCount < kLightBlockShadowFloats)
        return;
    // The present values are loaded first so that whatever the technique does not write goes back
    // unchanged. This lets two techniques fill the same block one after the other.
    ShadowLightUniforms fields;
    std::memcpy(fields.mShadowColorKernelSize, constants + kLightBlockShadowColour, 4 * sizeof(float));
    std::memcpy(fields.mPcssParams, constants + kLightBlockPcss, 2 * sizeof(float));
    std::memcpy(fields.mVsmParams, constants + kLightBlockVsm, 2 * sizeof(float));
    std::memcpy(fields.mShadowLightViewProj.m, constants + kLightBlockShadowViewProj, sizeof(Matrix4));
    std::memcpy(fields.mVsmShadowInvViewLightViewProj.m, constants + kLightBlockVsmViewProj, sizeof(Matrix4));
    std::memcpy(fields.mVsmShadowInvViewLightViewRow2, constants + kLightBlockVsmRow2, 4 * sizeof(float));
    technique.fillLightUniforms(inverseView, fields);
    std::memcpy(constants + kLightBlockShadowColour, fields.mShadowColorKernelSize, 4 * sizeof(float));
    std::memcpy(constants + kLightBlockPcss, fields.mPcssParams, 2 * sizeof(float));
    std::memcpy(constants + kLightBlockVsm, fields.mVsmParams, 2 * sizeof(float));
    std::memcpy(constants + kLightBlockShadowViewProj, fields.mShadowLightViewProj.m, sizeof(Matrix4));
    std::memcpy(constants + kLightBlockVsmViewProj, fields.mVsmShadowInvViewLightViewProj.m, sizeof(Matrix4));
    std::memcpy(constants + kLightBlockVsmRow2, fields.mVsmShadowInvViewLightViewRow2, 4 * sizeof(float));
}

} // namespace

// Views ---------------------------------------------------------------------

bool casterBounds(R::GeometryItem* const* items, uint32_t count, Vector3& outMin, Vector3& outMax)
{
    bool any = false;
    Vector3 low{0, 0, 0};
    Vector3 high{0, 0, 0};
    for (uint32_t i = 0; i < count; ++i) {
        const R::GeometryItem* item = items[i];
        if (!item || !item->mpEngine)
            continue;
        // The bounds are six floats, the minimum corner in 0 to 2 and the maximum in 3 to 5. The
        // world matrix is column-major with its translation in elements 12 to 14.
        const R::MeshBinding* binding = item->mpEngine->meshBinding(item);
        const float* bounds = binding ? binding->getBounds() : nullptr;
        const float* world = item->mpEngine->worldTransform(item);
        if (!bounds || !world)
            continue;
        // The moved box's extent: the centre moved, the half sizes through
        // the absolute matrix.
        const float centre[3] = {(bounds[0] + bounds[3]) * 0.5f, (bounds[1] + bounds[4]) * 0.5f,
                                 (bounds[2] + bounds[5]) * 0.5f};
        const float half[3] = {(bounds[3] - bounds[0]) * 0.5f, (bounds[4] - bounds[1]) * 0.5f,
                               (bounds[5] - bounds[2]) * 0.5f};
        float lo[3];
        float hi[3];
        for (int row = 0; row < 3; ++row) {
            float c = world[12 + row];
            float e = 0.0f;
            for (int col = 0; col < 3; ++col) {
                c += world[col * 4 + row] * centre[col];
                // Absolute values make the half sizes add up whatever the rotation's signs. A box
                // with half sizes 1, 2, 0 turned 90 degrees about z gets x = 0 * 1 + 1 * 2 = 2 and
                // y = 1 * 1 + 0 * 2 = 1.
                e += std::fabs(world[col * 4 + row]) * half[col];
            }
            lo[row] = c - e;
            hi[row] = c + e;
        }
        // One infinite or NaN box would spoil the whole union and with it the fitted projection,
        // so such a source is left out.
        if (!(std::isfinite(lo[0]) && std::isfinite(lo[1]) && std::isfinite(lo[2]) && std::isfinite(hi[0]) &&
              std::isfinite(hi[1]) && std::isfinite(hi[2])))
            continue;
        // The first usable box seeds the union. Starting from the zero vectors instead would
        // always pull the origin into the bounds.
        if (!any) {
            low = {lo[0], lo[1], lo[2]};
            high = {hi[0], hi[1], hi[2]};
            any = true;
            continue;
        }
        low = {std::min(low.x, lo[0]), std::min(low.y, lo[1]), std::min(low.z, lo[2])};
        high = {std::max(high.x, hi[0]), std::max(high.y, hi[1]), std::max(high.z, hi[2])};
    }
    if (!any) {
        outMin = {-1.0f, -1.0f, -1.0f};
        outMax = {1.0f, 1.0f, 1.0f};
        return false;
    }
    outMin = low;
    outMax = high;
    return true;
}

// Maps left to right, bottom to top and near to far onto -1 to 1, looking down negative z. With
// left -10 and right 30 the scale is 2 / 40 = 0.05 and the offset -20 / 40 = -0.5, so x = 30 gives
// 1 and x = -10 gives -1. Each pair of extents must differ, as their difference is a divisor.
Matrix4 orthographicProjection(const ShadowExtents& e)
{
    Matrix4 p{};
    p.m[0] = 2.0f / (e.mRight - e.mLeft);
    p.m[5] = 2.0f / (e.mTop - e.mBottom);
    p.m[10] = -2.0f / (e.mFar - e.mNear);
    p.m[12] = -(e.mRight + e.mLeft) / (e.mRight - e.mLeft);
    p.m[13] = -(e.mTop + e.mBottom) / (e.mTop - e.mBottom);
    p.m[14] = -(e.mFar + e.mNear) / (e.mFar - e.mNear);
    p.m[15] = 1.0f;
    return p;
}

DirectionalShadowView::DirectionalShadowView(const float direction[3], const Kiv::Math::Frustum* cameraVolume,
                                             ShadowBoundsCallback boundsCallback, bool ignoreViewBounds)
    : mDirection{direction[0], direction[1], direction[2]}, mpBoundsCallback(boundsCallback),
      mbIgnoreViewBounds(ignoreViewBounds)
{
    // The volume is copied, so the caller's frustum need not outlive the view. A null volume is
    // allowed; fitDynamic then passes no view points.
    if (cameraVolume) {
        mCameraVolume = *cameraVolume;
        mbHasCameraVolume = true;
    }
}

void DirectionalShadowView::fit(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                                const Vector3* viewPoints, LightShadowDescriptor& out)
{
    // Room for 4,096 pointers is kept off the stack, one array per thread. The contents are
    // scratch: the next fit on the same thread overwrites them, so no pointer into the array may
    // be kept.
    static thread_local R::GeometryItem* casters[kShadowQueryCapacity];
    uint32_t count = 0;
    if (query) {
        count = std::min(query(casters, kShadowQueryCapacity, kScenePassShadowCasters, nullptr, casterFilter,
                               userData),
                         kShadowQueryCapacity);
    }
    Vector3 low;
    Vector3 high;
    // The result can be ignored because both bounds are written either way. With no query or no
    // usable caster the fit goes on with the box from -1 to 1.
    casterBounds(casters, count, low, high);
    ShadowExtents extents;
    ShadowProjection::fitDirectional(int32_t(mapSize), low, high, viewPoints, mDirection, out.mView, extents,
                                     out.mVolume);
    // The kind must agree with the projection: the volume of an orthographic map is a box, that of
    // a spot light a perspective one.
    out.mVolumeKind = LightShadowDescriptor::kVolumeBox;
    out.mProjection = orthographicProjection(extents);
}

void DirectionalShadowView::fitStatic(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                                      LightShadowDescriptor& out)
{
    // Null view points keep the camera out of the fit. The static map is reused over many frames,
    // so it must not depend on where the camera stood when it was drawn.
    fit(mapSize, query, userData, casterFilter, nullptr, out);
}

void DirectionalShadowView::fitDynamic(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                                       LightShadowDescriptor& out)
{
    Vector3 points[8];
    const Vector3* viewPoints = nullptr;
    // The callback takes precedence, even when the view bounds are to be ignored; the flag matters
    // only without a callback. Both cases need a camera volume, and otherwise the fit uses the
    // casters alone.
    if (mpBoundsCallback && mbHasCameraVolume) {
        // The descriptor has not been fitted at this point, since fit fills it afterwards. The
        // callback has to write all eight points, as they are used as they come.
        mpBoundsCallback(mCameraVolume, query, userData, casterFilter, out, points);
        viewPoints = points;
    } else if (!mbIgnoreViewBounds && mbHasCameraVolume) {
        viewPoints = mCameraVolume.mCorners;
    }
    fit(mapSize, query, userData, casterFilter, viewPoints, out);
}

void BoxShadowView::fitStatic(uint32_t, SceneQuery, void*, uint32_t, LightShadowDescriptor& out)
{
    // The transform alone decides the view, so map size, query and filter play no part and the
    // static and dynamic fits agree.
    ShadowProjection::makeBox(mTransform, out.mView, out.mProjection, &out.mVolume);
    out.mVolumeKind = LightShadowDescriptor::kVolumeBox;
}

void BoxShadowView::fitDynamic(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                               LightShadowDescriptor& out)
{
    fitStatic(mapSize, query, userData, casterFilter, out);
}

void SpotShadowView::fitStatic(uint32_t, SceneQuery, void*, uint32_t, LightShadowDescriptor& out)
{
    // As with the box light, nothing depends on the casters: the cone's own angle, near and far
    // give the projection.
    ShadowProjection::makeSpot(mTransform, out.mView, out.mProjection, &out.mVolume, mFieldOfView, mNear, mFar);
    out.mVolumeKind = LightShadowDescriptor::kVolumePerspective;
}

void SpotShadowView::fitDynamic(uint32_t mapSize, SceneQuery query, void* userData, uint32_t casterFilter,
                                LightShadowDescriptor& out)
{
    fitStatic(mapSize, query, userData, casterFilter, out);
}

// Casters -------------------------------------------------------------------

void ShadowCaster::scheduleResources(R::CommandList& list)
{
    // The task gets a byte copy of the settings but only a plain pointer to the caster, so the
    // caster must stay alive until the task has run.
    CreateCasterResourcesTask::Payload payload;
    payload.mpCaster = this;
    std::memcpy(payload.mSettings, &mSettings, sizeof mSettings);
    R::RenderFrame::addTask(list, CreateCasterResourcesTask(payload), false);
    // Cleared when the task is recorded, not when it runs. If the maps are still absent at the
    // next render, isValid() is false and the task is recorded again.
    mbInvalidated = false;
}

void ShadowCaster::addRenderValue(R::CommandList& list, float value)
{
    R::RenderFrame::addTask(list, ShadowRenderValueTask({value}), false);
}

void ShadowCaster::generateDynamic(R::CommandList& list, ShadowingTechniqueShadowMap& technique,
                                   LightShadowView& view, SceneQuery query, void* userData, uint32_t filter)
{
    LightShadowDescriptor descriptor;
    // The size comes from the technique's existing map, which is why the render methods return
    // early while resources are absent. The descriptor must be fitted before generate uses it.
    view.fitDynamic(technique.size(), query, userData, filter, descriptor);
    technique.setKernelScale(mParamA);
    technique.setAuxValue(mParamB);
    generateWith(technique, list, descriptor, query, userData, filter);
}

bool ShadowCasterVariance::matches(const ShadowSettings& settings, int32_t sizeShift) const
{
    // Kind and size must both agree. Matching the size against the shifted value means that a
    // change of shift alone can make the caster unsuitable for reuse.
    return decodeShadowKind(settings) == kShadowKindVariance &&
           mVsm.matchesSize(shadowMapSize(settings, 0, sizeShift));
}

bool ShadowCasterVariance::prepare(R::CommandList& list, float renderValue)
{
    // Returning false makes the caller skip all drawing for this call, including the per-frame map
    // of the derived caster.
    if (!isValid() || mbInvalidated) {
        scheduleResources(list);
        // New maps hold nothing: whoever has the caster then draws again.
        mRenderedLightId = kNoLight;
        return false;
    }
    addRenderValue(list, renderValue);
    return true;
}

void ShadowCasterVariance::renderStatic(R::CommandList& list, LightShadowView& view, SceneQuery query,
                                        void* userData)
{
    // After light 5 has been drawn, a further call with light 5 stops here, while setting light 7
    // draws once and records 7 as rendered. A caster that was never given a light has kNoLight on
    // both sides and draws nothing.
    if (mSettings.mStaticShadows == 0 || mLightId == mRenderedLightId)
        return;
    // This push must stay paired with the pop below; the early return sits above it so that the
    // stack stays balanced.
    R::addPushAsyncPipelineCreation(list, 0);
    LightShadowDescriptor descriptor;
    view.fitStatic(mVsm.size(), query, userData, kCasterFilterStatic, descriptor);
    generateWith(mVsm, list, descriptor, query, userData, kCasterFilterStatic);
    R::addPopAsyncPipelineCreation(list);
    mRenderedLightId = mLightId;
}

void ShadowCasterVariance::render(R::CommandList& list, LightShadowView& view, SceneQuery query, void* userData,
                                  float renderValue)
{
    if (prepare(list, renderValue))
        renderStatic(list, view, query, userData);
}

R::ResourceObject* ShadowCasterVariance::texture(int32_t index)
{
    // Slots 0 and 1 get the placeholder so that the moments keep the same slots as in the caster
    // with a depth map: index 2 is the technique's texture 0.
    return index >= 2 ? mVsm.getTexture(index - 2) : &gZeroTexture;
}

void ShadowCasterVariance::fillUniforms(const Matrix4& inverseView, float* constants, uint32_t floatCount)
{
    fillShadowFields(mVsm, inverseView, constants, floatCount);
}

void ShadowCasterVariance::createResources(const ShadowSettings& settings)
{
    // The shift is the caster's own, the same for each of its maps: a size of 1,024 becomes 2,048
    // with shift 1 and 512 with shift -1.
    mVsm.createShadowMapResources(shadowMapSize(settings, 0, mSizeShift));
}

void ShadowCasterVariance::releaseResources() { mVsm.destroyShadowMapResources(); }

bool ShadowCasterVarianceWithMap::matches(const ShadowSettings& settings, int32_t sizeShift) const
{
    // The two maps have separate sizes in the settings, index 0 for the variance map and 1 for the
    // mask, and a mismatch in either rules the caster out.
    return decodeShadowKind(settings) == kShadowKindVarianceWithMap &&
           mVsm.matchesSize(shadowMapSize(settings, 0, sizeShift)) &&
           mMask.matchesSize(shadowMapSize(settings, 1, sizeShift));
}

void ShadowCasterVarianceWithMap::render(R::CommandList& list, LightShadowView& view, SceneQuery query,
                                         void* userData, float renderValue)
{
    if (!prepare(list, renderValue))
        return;
    renderStatic(list, view, query, userData);
    // The filters split the casters: the cached map asks with the static filter, this one with the
    // dynamic filter. It is drawn even when renderStatic had nothing to do.
    generateDynamic(list, mMask, view, query, userData, kCasterFilterDynamic);
}

R::ResourceObject* ShadowCasterVarianceWithMap::texture(int32_t index)
{
    return index >= 2 ? mVsm.getTexture(index - 2) : mMask.getTexture(index);
}

void ShadowCasterVarianceWithMap::fillUniforms(const Matrix4& inverseView, float* constants, uint32_t floatCount)
{
    fillShadowFields(mMask, inverseView, constants, floatCount);
    // The second call reads back what the first wrote, so the mask's values survive wherever the
    // variance technique leaves a field alone. For a field that both write, the variance technique
    // wins.
    fillShadowFields(mVsm, inverseView, constants, floatCount);
}

void ShadowCasterVarianceWithMap::createResources(const ShadowSettings& settings)
{
    mMask.createShadowMapResources(shadowMapSize(settings, 1, mSizeShift));
    mVsm.createShadowMapResources(shadowMapSize(settings, 0, mSizeShift));
}

void ShadowCasterVarianceWithMap::releaseResources()
{
    mMask.destroyShadowMapResources();
    mVsm.destroyShadowMapResources();
}

bool ShadowCasterMasked::matches(const ShadowSettings& settings, int32_t sizeShift) const
{
    return decodeShadowKind(settings) == kShadowKindDepth && mMask.matchesSize(shadowMapSize(settings, 1, sizeShift));
}

void ShadowCasterMasked::render(R::CommandList& list, LightShadowView& view, SceneQuery query, void* userData,
                                float renderValue)
{
    // No light id is tracked here: the map is redrawn on each render, so new resources need no
    // extra mark to be filled.
    if (!isValid() || mbInvalidated) {
        scheduleResources(list);
        return;
    }
    addRenderValue(list, renderValue);
    // There is no cached map to cover the static casters, so the one map asks with the filter for
    // all of them.
    generateDynamic(list, mMask, view, query, userData, kCasterFilterAll);
}

void ShadowCasterMasked::fillUniforms(const Matrix4& inverseView, float* constants, uint32_t floatCount)
{
    fillShadowFields(mMask, inverseView, constants, floatCount);
}

void ShadowCasterMasked::createResources(const ShadowSettings& settings)
{
    mMask.createShadowMapResources(shadowMapSize(settings, 1, mSizeShift));
}

bool ShadowCasterDepth::matches(const ShadowSettings& settings, int32_t sizeShift) const
{
    return decodeShadowKind(settings) == kShadowKindDepth && mMap.matchesSize(shadowMapSize(settings, 1, sizeShift));
}

void ShadowCasterDepth::render(R::CommandList& list, LightShadowView& view, SceneQuery query, void* userData,
                               float renderValue)
{
    if (!isValid() || mbInvalidated) {
        scheduleResources(list);
        return;
    }
    addRenderValue(list, renderValue);
    generateDynamic(list, mMap, view, query, userData, kCasterFilterAll);
}

R::ResourceObject* ShadowCasterDepth::texture(int32_t)
{
    // The index is ignored because this caster has a single texture. The fallback gives the light
    // pass something to bind before the resource task has run.
    return mMap.depthTexture() ? mMap.getTexture(0) : &gWhiteTexture;
}

void ShadowCasterDepth::fillUniforms(const Matrix4& inverseView, float* constants, uint32_t floatCount)
{
    fillShadowFields(mMap, inverseView, constants, floatCount);
}

void ShadowCasterDepth::createResources(const ShadowSettings& settings)
{
    mMap.createShadowMapResources(shadowMapSize(settings, 1, mSizeShift));
}

ShadowCaster* createShadowCaster(const ShadowSettings& settings, int32_t sizeShift)
{
    switch (decodeShadowKind(settings)) {
    case kShadowKindVarianceWithMap:
        return new ShadowCasterVarianceWithMap(settings, sizeShift);
    case kShadowKindVariance:
        return new ShadowCasterVariance(settings, sizeShift);
    // Reached for kind 0 and also for -1, so a caller that wants no caster for -1 must check
    // before calling. In every case the caller owns the returned object.
    default:
        if (settings.mUseCasterMask)
            return new ShadowCasterMasked(settings, sizeShift);
        return new ShadowCasterDepth(settings, sizeShift);
    }
}

// The caster tasks ------------------------------------------------------------

void CreateCasterResourcesTask::execute()
{
    if (!mPayload.mpCaster)
        return;
    // The payload holds raw bytes, so they are copied into a real settings object before use. Its
    // array must be at least as large as the record.
    ShadowSettings settings;
    std::memcpy(&settings, mPayload.mSettings, sizeof settings);
    // Release comes before create because the task also serves invalidated casters, which still
    // hold their old maps.
    mPayload.mpCaster->releaseResources();
    mPayload.mpCaster->createResources(settings);
}

} // namespace Kiv::Gameplay
