#include "KivGameplay/Client/Rendering/PipelineTasks.h"

#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/Lighting/Light.h"

#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

void EnvironmentColourTask::colourFloats(float out[3]) const
{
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
    if (mPayload.mpLuminance)
        params->setResource(kSurfaceLuminanceParam, 0, mPayload.mpLuminance);
}

bool LightVolumePayload::operator==(const LightVolumePayload& other) const
{
    const auto same = [](const Kiv::Math::Matrix4& a, const Kiv::Math::Matrix4& b) {
        return std::memcmp(a.m, b.m, sizeof a.m) == 0;
    };
    return same(mModel, other.mModel) && same(mView, other.mView) && same(mProjection, other.mProjection) &&
           mpProgram == other.mpProgram && mpConstants == other.mpConstants && mConstantCount == other.mConstantCount &&
           mpVolumeMesh == other.mpVolumeMesh && mpCaster == other.mpCaster && mpTextures[0] == other.mpTextures[0] &&
           mpTextures[1] == other.mpTextures[1] && mStencilFlags == other.mStencilFlags;
}

void ShadowRenderValueTask::execute() { setGlobalRenderStateValue(mPayload.mValue); }

void RecreateSsaoTargetsTask::execute()
{
    SsaoTargets* targets = mPayload.mpTargets;
    if (!targets)
        return;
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
        const Vector3 up = std::fabs(axisZ.y) >= kVerticalDot ? Vector3::kUnitX : Vector3::kUnitY;
        Kiv::Math::Frustum cone;
        cone.setPerspective(eye, {eye.x - axisZ.x, eye.y - axisZ.y, eye.z - axisZ.z}, up, kSpotNear, spot.mRange, 1.0f,
                            spot.mConeAngle);
        return mVolume.testFrustum(cone) != kCullOutside;
    }
    case R::kLightLocalDirectional: {
        const auto& local = static_cast<const R::LocalDirLight&>(light);
        if (!mbCameraInside)
            return mVolume.testOrientedBox(boxOf(local.mTransform)) != kCullOutside;
        Kiv::Math::Matrix4 inverse;
        if (!Kiv::Math::Matrix4::inverse(inverse, local.mTransform))
            return false;
        const Vector3& p = mVolume.mEye;
        for (int row = 0; row < 3; ++row) {
            const float* c = inverse.m;
            const float value = c[row] * p.x + c[4 + row] * p.y + c[8 + row] * p.z + c[12 + row];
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
