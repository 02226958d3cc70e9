/*
 * Does the GPU work that the pipelines queue as commands, and decides which lights a view can see.
 * A pipeline fills a payload and adds the task to a frame; execute later reads only that payload
 * and the objects it points to. The volume draw sets its render states in a fixed order, because
 * each draw depends on the stencil values the one before it left. The recreate tasks destroy and
 * rebuild targets through pointers to the owner's objects, so the owner sees the result in place.
 * The visibility tester stands apart from the tasks and answers for one light at a time.
 */
#include "KivGameplay/Client/Rendering/PipelineTasks.h"

#include "KivGameplay/Client/Shadowing/ShadowCasters.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/VisibilityBuffer.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/Lighting/Light.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

void EnvironmentColourTask::colourFloats(float out[3]) const
{
    // Only the first three bytes are converted; the fourth is not passed on. A byte of 144 becomes
    // 144 / 255, about 0.565.
    for (int i = 0; i < 3; ++i)
        out[i] = float(mPayload.mColour[i]) / 255.0f;
}

void EnvironmentColourTask::execute()
{
    Kiv::Rasterizer::GlobalShaderParams* params = Kiv::Rasterizer::getGlobalShaderParams();
    if (!params)
        return;
    float colour[3];
    colourFloats(colour);
    params->setVec3(kEnvironmentColourParam, 0, colour);
    // Without a luminance map no call is made, so this task does not clear a map that was set
    // earlier.
    if (mPayload.mpLuminance)
        params->setResource(kSurfaceLuminanceParam, 0, mPayload.mpLuminance);
}

bool LightVolumePayload::operator==(const LightVolumePayload& other) const
{
    // Matrices and constants are compared by their bytes, not as floats: 0.0 and -0.0 count as
    // different, and a NaN equals the same NaN bits. The whole constant array takes part,
    // including entries past mConstantCount, so leftovers there make two payloads unequal.
    const auto same = [](const Kiv::Math::Matrix4& a, const Kiv::Math::Matrix4& b) {
        return std::memcmp(a.m, b.m, sizeof a.m) == 0;
    };
    return same(mModel, other.mModel) && same(mView, other.mView) && same(mProjection, other.mProjection) &&
           mProgram == other.mProgram && std::memcmp(mConstants, other.mConstants, sizeof mConstants) == 0 &&
           mConstantCount == other.mConstantCount && mpVolumeMesh == other.mpVolumeMesh &&
           mpCaster == other.mpCaster && mpCookie == other.mpCookie && mpSecondTexture == other.mpSecondTexture &&
           mStencilClear == other.mStencilClear && mStencilMark == other.mStencilMark;
}

namespace {

namespace RS = Kiv::Rasterizer;

// Attachments 1 to 5 of the G-buffer keep what the main pass wrote: the
// light functions write only lightAccum, and an attachment a function does
// not write is left undefined where its writes are on.
constexpr uint64_t kGBufferWriteProtect = uint64_t(0x3E) << RS::kStateWriteOffShift;
constexpr uint64_t kAllColourWrites =
    RS::kStateWriteRed | RS::kStateWriteGreen | RS::kStateWriteBlue | RS::kStateWriteAlpha;
// Built-in texture 0 (all 0xFF), bound for the stencil draws.
constexpr uint32_t kStencilDrawTexture = 0;
// The volume's back-end kind without stencil passes.
constexpr int32_t kBackendWithoutStencil = 5;

uint64_t depthStencilWord(uint32_t cull, uint32_t depthCompare, uint32_t stencilCompare, uint32_t stencilFail,
                          uint32_t depthFail)
{
    // Each field is widened to 64 bits before its shift, so a field placed above bit 31 is not
    // lost.
    return uint64_t(cull) << RS::kStateCullShift | uint64_t(depthCompare) << RS::kStateDepthCompareShift |
           uint64_t(stencilCompare) << RS::kStateStencilCompareShift |
           uint64_t(stencilFail) << RS::kStateStencilFailShift | uint64_t(depthFail) << RS::kStateDepthFailShift;
}

// Source one, destination zero: no blending.
constexpr uint64_t kOpaqueFactors = uint64_t(RS::kBlendOne) << RS::kStateSourceColorShift |
                                    uint64_t(RS::kBlendZero) << RS::kStateDestColorShift |
                                    uint64_t(RS::kBlendOne) << RS::kStateSourceAlphaShift |
                                    uint64_t(RS::kBlendZero) << RS::kStateDestAlphaShift;

} // namespace

void LightVolumeTask::markState(uint64_t out[2])
{
    // Back faces are culled and no write bit is set, so this draw changes only the stencil. With a
    // volume front at depth 0.5 and a surface at 0.3, the less-equal test fails and the stencil
    // goes from 0 to 1; with the surface at 0.7 it passes and the stencil stays 0.
    out[0] = depthStencilWord(RS::kCullBack, RS::kCompareLessEqual, RS::kCompareAlways, RS::kStencilKeep,
                              RS::kStencilIncrementClamp) |
             kOpaqueFactors;
    out[1] = 0;
}

void LightVolumeTask::lightingState(bool marked, uint64_t out[2])
{
    // The far side of the volume is drawn where it lies at or behind the surface: a back face at
    // 0.9 lights a surface at 0.7 but not one at 0.95. Back faces still cover the pixels when the
    // camera is inside the volume, where front faces would be lost. When marked, a pixel with
    // count 1 fails the equal test and is set back to 0 for the next light. Colour is added to the
    // target, while alpha is replaced, since its destination factor is zero.
    out[0] = depthStencilWord(RS::kCullFront, RS::kCompareGreaterEqual,
                              marked ? RS::kCompareEqual : RS::kCompareAlways,
                              marked ? RS::kStencilZero : RS::kStencilKeep, RS::kStencilKeep) |
             kAllColourWrites | uint64_t(RS::kBlendOpAdd) << RS::kStateColorOpShift |
             uint64_t(RS::kBlendOpAdd) << RS::kStateAlphaOpShift |
             uint64_t(RS::kBlendOne) << RS::kStateSourceColorShift |
             uint64_t(RS::kBlendOne) << RS::kStateDestColorShift |
             uint64_t(RS::kBlendOne) << RS::kStateSourceAlphaShift |
             uint64_t(RS::kBlendZero) << RS::kStateDestAlphaShift;
    out[1] = kGBufferWriteProtect;
}

void LightVolumeTask::clearState(uint64_t out[2])
{
    // Cull and depth tests match those of markState, so the depth test fails on the same pixels
    // that were incremented, and there the stencil is zeroed.
    out[0] = depthStencilWord(RS::kCullBack, RS::kCompareLessEqual, RS::kCompareAlways, RS::kStencilKeep,
                              RS::kStencilZero) |
             kOpaqueFactors;
    out[1] = 0;
}

void LightVolumeTask::execute()
{
    namespace Backend = Kiv::Rasterizer::Backend;
    const LightVolumePayload& p = mPayload;
    if (!p.mpVolumeMesh)
        return;
    // Without the back end's table entry the count stays 0, and the draws below are issued with no
    // vertices.
    const uint32_t vertexCount = RS::gBackendTable.mpLayoutGetVertexCount ? p.mpVolumeMesh->getVertexCount() : 0;
    const bool stencilPasses = RS::getBackendKind() != kBackendWithoutStencil;
    // A mark request on the back end without stencil passes falls back to the unmarked lighting
    // state, which ignores the stencil. Testing it there would rely on counts that were never
    // written.
    const bool marked = p.mStencilMark != 0 && stencilPasses;
    uint64_t state[2];

    Backend::pushAsyncPipelineCreation(0);
    Backend::setMatrix(RS::kMatrixModel, p.mModel.m);
    Backend::setMatrix(RS::kMatrixView, p.mView.m);
    Backend::setMatrix(RS::kMatrixProjection, p.mProjection.m);
    // The stencil draws write no colour, but their program reads texture 0.
    if (marked || (p.mStencilClear && stencilPasses))
        Backend::bindTexture(0, Backend::getBuiltinTexture(kStencilDrawTexture));
    if (marked) {
        Backend::useBuiltinProgram(kPassthroughProgram);
        markState(state);
        Backend::setRenderState(state[0], state[1]);
        Backend::draw(RS::kPrimitiveTriangles, p.mpVolumeMesh, 0, vertexCount, 1, 0);
    }

    // Selected after the mark draw, which leaves the passthrough program in use; the constants and
    // textures below are meant for this program.
    Backend::useBuiltinProgram(p.mProgram);
    const uint32_t count = std::min(p.mConstantCount, kLightVolumeConstants);
    // Constants go out in groups of four, with a partial group sent whole: a count of 5 gives two
    // vectors, floats 0 to 7. The clamp to 112, a multiple of four, keeps the last group, number
    // 27, inside the array.
    for (uint32_t i = 0; i * 4 < count; ++i)
        Backend::setConstantVec4(i, p.mConstants + 4 * i);
    if (ShadowCaster* caster = p.mpCaster) {
        // Texture i of the caster goes to slot i, and a null entry leaves its slot as it was.
        // Validity is asked again before each texture, so the loop stops as soon as the caster
        // reports itself invalid.
        for (int32_t i = 0; i < caster->textureCount() && caster->isValid(); ++i) {
            if (RS::ResourceObject* texture = caster->texture(i))
                texture->bind(uint32_t(i));
        }
    }
    // Bound after the caster's textures, so the cookie is what slot 4 holds for the lighting draw.
    if (p.mpCookie)
        Backend::bindTexture(kCookieSlot, p.mpCookie);
    lightingState(marked, state);
    Backend::setRenderState(state[0], state[1]);
    Backend::draw(RS::kPrimitiveTriangles, p.mpVolumeMesh, 0, vertexCount, 1, 0);

    // Depends on the payload's clear flag alone, so a volume that was not marked can still clear
    // the stencil.
    if (p.mStencilClear && stencilPasses) {
        Backend::useBuiltinProgram(kPassthroughProgram);
        clearState(state);
        Backend::setRenderState(state[0], state[1]);
        Backend::draw(RS::kPrimitiveTriangles, p.mpVolumeMesh, 0, vertexCount, 1, 0);
    }
    Backend::popAsyncPipelineCreation();
}

void OcclusionTestTask::execute()
{
    namespace Backend = Kiv::Rasterizer::Backend;
    const OcclusionTestPayload& p = mPayload;
    if (!p.mpFill || !p.mpResult || !p.mpPoints || !p.mpVisibility)
        return;
    auto* points = static_cast<float*>(p.mpPoints->bufferContents(0));
    if (!points)
        return;
    p.mpPoints->lock();
    // The count the callback answers is clamped to the capacity it was given, so a larger answer
    // cannot make the draw or the result loop run past 1024 points.
    const uint32_t count = std::min(p.mpFill(points, kOcclusionPointCapacity, 0), kOcclusionPointCapacity);
    p.mpPoints->unlock();

    const int32_t kind = RS::getBackendKind();
    if (count > 0) {
        static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        Backend::pushAsyncPipelineCreation(0);
        p.mpVisibility->bind(kind == 3 ? 5 : 0);
        Backend::useBuiltinProgram(kPointDepthTestProgram);
        Backend::setMatrix(RS::kMatrixModel, kIdentity);
        // A null view or projection leaves the matrix that was set before this task in force.
        if (p.mpView)
            Backend::setMatrix(RS::kMatrixView, p.mpView->m);
        if (p.mpProjection)
            Backend::setMatrix(RS::kMatrixProjection, p.mpProjection->m);
        // Depth tested less-than against the scene; nothing written.
        Backend::setRenderState(depthStencilWord(RS::kCullNone, RS::kCompareLess, RS::kCompareAlways, RS::kStencilKeep,
                                                 RS::kStencilKeep) |
                                    kOpaqueFactors,
                                kGBufferWriteProtect);
        Backend::draw(RS::kPrimitivePoints, p.mpPoints, 0, count, 1, 0);
        Backend::popAsyncPipelineCreation();
    }

    // What the GPU wrote for this buffer's last draw, three frames back.
    const bool wide = kind == 2 || kind == 3;
    // Kind 3 uses four bytes per point, so its 4096 bytes hold 1024 points; the other kinds use
    // one byte per point.
    const uint32_t entryBytes = kind == 3 ? 4 : 1;
    const uint32_t bytes = wide ? kWideVisibilityBytes : kVisibilityBytes;
    p.mpVisibility->lock();
    if (auto* entries = static_cast<uint8_t*>(p.mpVisibility->map())) {
        // Bounded by this frame's point count, the buffer's real length and the size for the
        // back-end kind. With no points nothing is reported, but the buffer is still zeroed below.
        const uint32_t readable = std::min(count, std::min(p.mpVisibility->mLength, bytes) / entryBytes);
        for (uint32_t i = 0; i < readable; ++i) {
            bool visible = false;
            // A point is visible if any byte of its entry is non-zero, which works for either
            // entry size and does not depend on byte order.
            for (uint32_t b = 0; b < entryBytes; ++b)
                visible = visible || entries[i * entryBytes + b] != 0;
            p.mpResult(visible ? 1.0f : 0.0f, i);
        }
        // The whole range is cleared, not just the entries read, so a non-zero value from an older
        // draw cannot later pass for a visible point.
        std::memset(entries, 0, std::min(p.mpVisibility->mLength, bytes));
    }
    p.mpVisibility->unlock();
}

void ShadowRenderValueTask::execute() { setGlobalRenderStateValue(mPayload.mValue); }

void RecreateSsaoTargetsTask::execute()
{
    SsaoTargets* targets = mPayload.mpTargets;
    if (!targets)
        return;
    // The old targets go before the new ones are made, so the two sets never exist side by side.
    targets->mFirst.destroy();
    targets->mSecond.destroy();
    targets->mPair.destroy();
    Kiv::Rasterizer::createViewTargets(*targets, mPayload.mWidth, mPayload.mHeight);
}

void RecreateReflectionTargetsTask::execute()
{
    ReflectionTargets* pair = mPayload.mpTargets;
    if (!pair)
        return;
    pair->destroy();
    Kiv::Rasterizer::createHalfResolutionSet(*pair, mPayload.mWidth, mPayload.mHeight, mPayload.mpDepth);
}

void RecreateAaTargetTask::execute()
{
    if (!mPayload.mpTarget)
        return;
    mPayload.mpTarget->destroy();
    mPayload.mpTarget->createAtLeastOne(mPayload.mWidth, mPayload.mHeight);
}

void RecreateHalfDepthTargetsTask::execute()
{
    for (GpuRenderTarget* target : mPayload.mpTargets) {
        if (!target)
            continue;
        target->destroy();
        target->create(mPayload.mWidth, mPayload.mHeight, Kiv::Rasterizer::kTargetFormatColor, true, 0);
    }
}

namespace {

// |cos| to world Y above which a spot cone takes world X as its up vector.
constexpr float kVerticalDot = 0.95f;
constexpr float kSpotNear = 0.1f;

Kiv::Math::OrientedBox boxOf(const Kiv::Math::Matrix4& m)
{
    // Reads the matrix as column-major: elements 12 to 14 are the centre and the first three
    // columns the axes. The axes are not normalised, so the matrix's scale carries over into the
    // box's extents.
    return {{m.m[12], m.m[13], m.m[14]}, {{m.m[0], m.m[1], m.m[2]}, {m.m[4], m.m[5], m.m[6]}, {m.m[8], m.m[9], m.m[10]}}};
}

} // namespace

bool LightVisibilityTester::isVisible(const Kiv::Rasterizer::Light& light)
{
    namespace R = Kiv::Rasterizer;
    using Kiv::Math::kCullOutside;
    using Kiv::Math::Vector3;
    switch (light.kind()) {
    case R::kLightAmbient:
        return mVolume.testOrientedBox(boxOf(static_cast<const R::AmbientLight&>(light).mBox)) != kCullOutside;
    case R::kLightPoint: {
        const auto& point = static_cast<const R::PointLight&>(light);
        const Kiv::Math::Sphere sphere{{point.mPosition[0], point.mPosition[1], point.mPosition[2]}, point.mRange};
        return mVolume.testSphere(sphere) != kCullOutside;
    }
    case R::kLightSpot: {
        const auto& spot = static_cast<const R::SpotLight&>(light);
        const float* m = spot.mTransform.m;
        const Vector3 eye{m[12], m[13], m[14]};
        const Vector3 axisZ{m[8], m[9], m[10]};
        // A look-at basis collapses when the up vector is parallel to the view axis. A spot along
        // (0, 1, 0) has |y| = 1, above 0.95, and takes world X; one along (0, 0, 1) keeps world Y.
        const Vector3 up = std::fabs(axisZ.y) >= kVerticalDot ? Vector3::kUnitX : Vector3::kUnitY;
        Kiv::Math::Frustum cone;
        // The spot shines down its negative Z axis, so the look-at point is the eye minus that
        // axis.
        cone.setPerspective(eye, {eye.x - axisZ.x, eye.y - axisZ.y, eye.z - axisZ.z}, up, kSpotNear, spot.mRange, 1.0f,
                            spot.mConeAngle);
        return mVolume.testFrustum(cone) != kCullOutside;
    }
    case R::kLightLocalDirectional: {
        const auto& local = static_cast<const R::LocalDirLight&>(light);
        // With the flag set, a box that merely crosses the view is not enough: the light counts
        // only if the eye itself is inside the box.
        if (!mbCameraInside)
            return mVolume.testOrientedBox(boxOf(local.mTransform)) != kCullOutside;
        Kiv::Math::Matrix4 inverse;
        // A transform that cannot be inverted, such as one with a zero scale, has no inside, so
        // the light is reported as not visible.
        if (!Kiv::Math::Matrix4::inverse(inverse, local.mTransform))
            return false;
        const Vector3& p = mVolume.mEye;
        for (int row = 0; row < 3; ++row) {
            const float* c = inverse.m;
            // Takes the eye into the box's own space, where the box spans -1 to 1 on each axis.
            // For a box scaled by 10 about the origin, an eye at x = 5 gives 0.5 and is inside; x
            // = 12 gives 1.2 and is outside.
            const float value = c[row] * p.x + c[4 + row] * p.y + c[8 + row] * p.z + c[12 + row];
            // Written as a negated range test so that a NaN is rejected too.
            if (!(value >= -1.0f && value <= 1.0f))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

} // namespace Kiv::Gameplay
