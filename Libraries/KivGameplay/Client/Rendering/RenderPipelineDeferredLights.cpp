// The deferred pipeline's light pass: every queried light adds into
// lightAccum inside the open G-buffer pass, directional lights as
// full-screen passes, the other kinds as volumes.
#include "KivGameplay/Client/Rendering/LightUniforms.h"
#include "KivGameplay/Client/Rendering/RenderPipelineDeferred.h"
#include "KivGameplay/Client/Shadowing/ShadowCasters.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

namespace R = Kiv::Rasterizer;
using Kiv::Math::Matrix4;

namespace {

// Light that falls below this share of full brightness is not drawn.
constexpr float kBrightnessCut = 18.518518f;
// Degrees of a full cone angle to radians of its half angle.
constexpr float kHalfAngleRadians = 0.008726647f;
// Near plane of the spot projection that addSpotLight builds when the light has no caster.
constexpr float kSpotShadowNear = 0.01f;
// Built-in texture 0 (all 0xFF), the spot light's cookie when it has none.
constexpr uint32_t kWhiteTexture = 0;

// The first three values are compared with what a caster's filterKind() answers. kNoCaster is
// passed in its place when setUpLightBlock returned null, so it must stay distinct from the filter
// kinds.
enum : int32_t {
    kFilterDepth = 0,
    kFilterVariance = 1,
    kFilterBoth = 2,
    kNoCaster = -1,
};

// Picks one of four program ids. A filter kind the switch does not name falls to the depth
// program, so a new kind needs its own case here as well as a new id in the callers.
uint32_t programByFilter(int32_t filterKind, uint32_t none, uint32_t depth, uint32_t variance, uint32_t both)
{
    switch (filterKind) {
    case kNoCaster:
        return none;
    case kFilterBoth:
        return both;
    case kFilterVariance:
        return variance;
    default:
        return depth;
    }
}

// Matrices are column-major, so element (row, col) is m[col * 4 + row]. Only the three axis
// columns are used, which suits directions. The out array must not be v itself, because out[0] is
// written before v[0] is read for the next row.
void rotate(const Matrix4& m, const float v[3], float out[3])
{
    for (int row = 0; row < 3; ++row)
        out[row] = m.m[row] * v[0] + m.m[4 + row] * v[1] + m.m[8 + row] * v[2];
}

// Treats p as a point with w = 1: the rotated vector plus the translation column m[12..14]. There
// is no division by w, so it does not fit projections. The out array must differ from p, as in
// rotate.
void transform(const Matrix4& m, const float p[3], float out[3])
{
    rotate(m, p, out);
    for (int row = 0; row < 3; ++row)
        out[row] += m.m[12 + row];
}

// The transform with its three axis columns scaled.
Matrix4 scaledAxes(const Matrix4& m, float x, float y, float z)
{
    // Only columns 0 to 2 are scaled. The translation column is left as it was, so the volume
    // changes size around its own origin and does not move.
    Matrix4 out = m;
    const float scale[3] = {x, y, z};
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 4; ++row)
            out.m[col * 4 + row] *= scale[col];
    }
    return out;
}

// Writes three floats only. Callers with a four-float colour set the last one themselves.
void colourTimes(const R::Colour3& colour, float intensity, float out[3])
{
    out[0] = colour.r * intensity;
    out[1] = colour.g * intensity;
    out[2] = colour.b * intensity;
}

// The light block fields a directional, local directional or spot light
// shares, all but the direction.
template <class Light, class Fields>
void copyLitFields(const Light& light, Fields& fields)
{
    // The direction is left to the callers, since each light kind derives it differently. The
    // colour stored here already includes the intensity, so later steps must not multiply by it
    // again.
    fields.mId = light.mId;
    colourTimes(light.mColour, light.mIntensity, fields.mColour);
    fields.mAuxValue = light.mColourW;
    fields.mShadowColour[0] = light.mShadowColour.r;
    fields.mShadowColour[1] = light.mShadowColour.g;
    fields.mShadowColour[2] = light.mShadowColour.b;
    fields.mCutoff = light.mCutoff;
    fields.mbEmitDiffuse = light.mEmitDiffuse != 0;
    fields.mbEmitSpecular = light.mEmitSpecular != 0;
}

// A caster texture as the back-end texture a full-screen pass binds.
R::Texture* backendTexture(R::ResourceObject* resource)
{
    // A null resource fails both casts and ends as nullptr, as does a binding of another type.
    if (auto* made = dynamic_cast<R::BackendTextureBinding*>(resource))
        return made->texture();
    if (auto* builtin = dynamic_cast<R::BuiltinTextureBinding*>(resource))
        return R::Backend::getBuiltinTexture(builtin->id());
    return nullptr;
}

// inverse(M) x inverse(V): camera view space into the light's unit box.
Matrix4 eyeToModel(const Matrix4& model, const Matrix4& inverseView)
{
    // Matrix4::multiply takes the transform that is applied first as its first matrix: here view
    // space goes to the world, then the world to the model.
    Matrix4 inverseModel;
    Matrix4::inverse(inverseModel, model);
    Matrix4 out;
    Matrix4::multiply(out, inverseView, inverseModel);
    return out;
}

// The directional pass: no depth test or write, added into R, G and B.
constexpr uint64_t kDirectionalState =
    uint64_t(R::kCompareAlways) << R::kStateDepthCompareShift | uint64_t(R::kCompareAlways)
                                                                   << R::kStateStencilCompareShift |
    R::kStateWriteRed | R::kStateWriteGreen | R::kStateWriteBlue |
    uint64_t(R::kBlendOne) << R::kStateSourceColorShift | uint64_t(R::kBlendOne) << R::kStateDestColorShift |
    uint64_t(R::kBlendOne) << R::kStateSourceAlphaShift | uint64_t(R::kBlendOne) << R::kStateDestAlphaShift;

// Attachments 1 to 5 of the G-buffer keep what the main pass wrote: the
// light functions write only lightAccum, and an attachment a function does
// not write is left undefined where its writes are on (the later lights
// would read garbage normals and depths).
constexpr uint64_t kGBufferKept = uint64_t(0x3E) << R::kStateWriteOffShift;

} // namespace

// Shrinks a light's range to the distance at which its brightest channel has dropped to 1 /
// 18.518518, about 0.054; it never grows past the configured range. With a brightest colour of 1,
// intensity 2 and range 50, reach is about 37.04. Kind 1 then gives 37.04 and kind 2 gives its
// square root, about 6.09. Other kinds do not fade with distance here and keep 50.
float lightVolumeRange(const float colour[3], float intensity, int32_t falloffKind, float range)
{
    const float brightest = std::max({colour[0] * intensity, colour[1] * intensity, colour[2] * intensity});
    const float reach = brightest * kBrightnessCut;
    // An infinite or negative reach would give a useless volume size or a square root of a
    // negative number, so the configured range is used instead.
    if (!std::isfinite(reach) || reach < 0.0f)
        return range;
    switch (falloffKind) {
    // Brightness over distance: the cut is met where the distance equals reach.
    case 1:
        return std::min(reach, range);
    case 2:
        // Brightness over squared distance: sqrt(4 * reach) / 2 is the same as sqrt(reach).
        return std::min(std::sqrt(4.0f * reach) / 2.0f, range);
    default:
        return range;
    }
}

// Exactly one of the constant, linear and quadratic terms is 1, chosen by the same kinds that
// lightVolumeRange uses. The two functions must agree, or the volume would end at a distance that
// does not fit the falloff. Unknown kinds get the constant term.
void lightFalloffCoefficients(int32_t falloffKind, float out[4])
{
    out[0] = falloffKind == 1 || falloffKind == 2 ? 0.0f : 1.0f;
    out[1] = falloffKind == 1 ? 1.0f : 0.0f;
    out[2] = falloffKind == 2 ? 1.0f : 0.0f;
    out[3] = 0.0f;
}

// The ids follow the parameter order none, depth, variance, both: without a caster this gives 46,
// with kFilterVariance 49. The local directional and spot versions work the same way with their
// own ids.
uint32_t directionalLightProgram(int32_t filterKind) { return programByFilter(filterKind, 46, 47, 49, 50); }
uint32_t localDirectionalLightProgram(int32_t filterKind) { return programByFilter(filterKind, 52, 53, 55, 56); }
uint32_t spotLightProgram(int32_t filterKind) { return programByFilter(filterKind, 58, 59, 61, 62); }
// Point lights look up no shadow caster, so their program depends on the specular flag alone.
uint32_t pointLightProgram(bool emitsSpecular) { return emitsSpecular ? 64 : 65; }

// Fills mLightUniforms with what directional, local directional and spot lights have in common,
// then lets the light's caster add its part. Returns the caster, or null when there is none or it
// is not valid; callers use that result to choose the program and to decide whether to build a
// light matrix themselves. The block is shared by these lights and overwritten by the next one, so
// a caller must finish its own changes and pass the constants on before another light is set up.
ShadowCaster* RenderPipelineDeferred::setUpLightBlock(const LitFields& light, const LightPassView& view)
{
    // Zeroed first, so that fields not set below carry nothing over from the previous light.
    LocalDirLightUniforms block{};
    block.mEyeToModel = view.mInverseView;
    block.mInvProj = view.mInverseDepthProjection;
    rotate(view.mView, light.mDirection, block.mLightDirCutoff);
    // The block holds the complement of the light's cutoff: a cutoff of 0.25 is stored as 0.75.
    // Point and ambient lights use the same form.
    block.mLightDirCutoff[3] = 1.0f - light.mCutoff;
    // Three floats only; the fourth stays 0 unless the caster fills it.
    std::memcpy(block.mShadowColorKernelSize, light.mShadowColour, 3 * sizeof(float));
    std::memcpy(block.mLightColor, light.mColour, 3 * sizeof(float));
    block.mLightColor[3] = light.mAuxValue;
    block.mEmitDiffuse = light.mbEmitDiffuse ? 1.0f : 0.0f;
    block.mEmitSpecular = light.mbEmitSpecular ? 1.0f : 0.0f;
    std::memcpy(mLightUniforms, &block, sizeof block);

    ShadowCaster* caster = findShadowCaster(light.mId);
    if (!caster || !caster->isValid())
        return nullptr;
    // Must follow the copy into mLightUniforms, which would otherwise wipe out the caster's
    // values.
    caster->fillUniforms(view.mInverseView, reinterpret_cast<float*>(mLightUniforms), kLightBlockFloats);
    return caster;
}

// Derives the camera matrices once for the whole pass, then adds one task per light in list order.
// The order does not decide which light wins, since the lights add up in lightAccum.
void RenderPipelineDeferred::addLightTasks(R::CommandList& list, R::RenderCamera& camera)
{
    LightPassView view;
    std::memcpy(view.mView.m, camera.getViewMatrix(), sizeof view.mView.m);
    std::memcpy(view.mProjection.m, camera.getProjectionMatrix(), sizeof view.mProjection.m);
    Matrix4::inverse(view.mInverseView, view.mView);
    // The shaders reconstruct positions from depth in [0, 1]: the back ends
    // that flip the full-screen passes also take clip depth in [0, 1].
    Matrix4 depthProjection = view.mProjection;
    // Turns clip depth from [-w, w] into [0, w] by z' = 0.5z + 0.5w: with w = 1, -1 becomes 0 and
    // 1 stays 1. Only the copy used for the inverse is changed; the volumes are still drawn with
    // view.mProjection as the camera gave it.
    if (R::flipByKind()) {
        for (int col = 0; col < 4; ++col) {
            float* c = depthProjection.m + col * 4;
            c[2] = 0.5f * c[2] + 0.5f * c[3];
        }
    }
    Matrix4::inverse(view.mInverseDepthProjection, depthProjection);
    const Kiv::Math::Frustum* frustum = camera.getFrustum();
    const float* p = view.mProjection.m;
    // Without a frustum the near distance is recovered from a perspective projection with clip
    // depth -1 to 1. For near 1 and far 3, p[10] is -2 and p[14] is -3, and -3 / -3 gives 1. The
    // test on p[10] prevents a division by zero.
    view.mNear = frustum ? frustum->mNear : (p[10] != 1.0f ? p[14] / (p[10] - 1.0f) : 0.0f);

    for (uint32_t i = 0; i < mLights.count(); ++i) {
        const R::Light* light = mLights.mLights[i];
        if (!light)
            continue;
        // kind() is what makes the static_casts valid: it must name the light's real type. Kinds
        // not listed add no task.
        switch (light->kind()) {
        case R::kLightDirectional:
            addDirectionalLight(list, static_cast<const R::DirLight&>(*light), view);
            break;
        case R::kLightLocalDirectional:
            addLocalDirectionalLight(list, static_cast<const R::LocalDirLight&>(*light), view);
            break;
        case R::kLightSpot:
            addSpotLight(list, static_cast<const R::SpotLight&>(*light), view);
            break;
        case R::kLightPoint:
            addPointLight(list, static_cast<const R::PointLight&>(*light), view.mView, view.mProjection);
            break;
        case R::kLightAmbient:
            addAmbientLight(list, static_cast<const R::AmbientLight&>(*light), view.mView, view.mInverseView,
                            view.mProjection);
            break;
        default:
            break;
        }
    }
}

void RenderPipelineDeferred::addDirectionalLight(R::CommandList& list, const R::DirLight& light,
                                                 const LightPassView& view)
{
    LitFields fields{};
    // The direction is taken as the light stores it, without normalizing it here.
    std::memcpy(fields.mDirection, light.mDirection, sizeof fields.mDirection);
    copyLitFields(light, fields);
    ShadowCaster* caster = setUpLightBlock(fields, view);

    R::FullscreenPassTask task;
    task.init(&mGBuffer.mTarget);
    task.setProgram(directionalLightProgram(caster ? caster->filterKind() : kNoCaster));
    // The pass draws into the G-buffer pass that is already open, and kGBufferKept turns off
    // writes to the attachments that later lights still have to read.
    task.setRenderState(kDirectionalState, R::kPostStateIntoOpenPass | kGBufferKept);
    task.setFlip(R::flipByKind());
    // Caster texture i goes to input slot i. Validity is tested again for each slot, and without a
    // caster no input is set.
    for (int32_t slot = 0; caster && slot < caster->textureCount() && caster->isValid(); ++slot)
        task.setInput(uint32_t(slot), backendTexture(caster->texture(slot)));
    task.setConstants(reinterpret_cast<const float*>(mLightUniforms), kLightBlockFloats);
    R::RenderFrame::addTask(list, task, false);
}

void RenderPipelineDeferred::addLocalDirectionalLight(R::CommandList& list, const R::LocalDirLight& light,
                                                      const LightPassView& view)
{
    // The light shines against the transform's Z axis. The axis also carries the box size, so it
    // is normalized; a zero-length axis gives a zero direction instead of a division by zero.
    const float* axisZ = light.mTransform.m + 8;
    const float length = std::sqrt(axisZ[0] * axisZ[0] + axisZ[1] * axisZ[1] + axisZ[2] * axisZ[2]);
    LitFields fields{};
    for (int i = 0; i < 3; ++i)
        fields.mDirection[i] = length > 0.0f ? -axisZ[i] / length : 0.0f;
    copyLitFields(light, fields);
    ShadowCaster* caster = setUpLightBlock(fields, view);

    LightVolumePayload payload;
    // The transform's axes span the whole box while the mesh corners lie at -1 and 1, so the axes
    // are halved: an axis of length 4 reaches from -2 to 2.
    payload.mModel = scaledAxes(light.mTransform, 0.5f, 0.5f, 0.5f);
    LocalDirLightUniforms block;
    std::memcpy(&block, mLightUniforms, sizeof block);
    // Replaces the plain inverse view that setUpLightBlock stored, because this light needs
    // positions in its unit box to tell what lies inside.
    block.mEyeToModel = eyeToModel(payload.mModel, view.mInverseView);
    // A caster has already filled in its own values. Without one, the light's matrix is built from
    // its box.
    if (!caster) {
        Matrix4 lightView;
        Matrix4 lightProjection;
        ShadowProjection::makeBox(light.mTransform, lightView, lightProjection, nullptr);
        Matrix4::multiply(block.mShadowLightViewProj, lightView, lightProjection);
    }
    // Written back because the payload below copies its constants from mLightUniforms.
    std::memcpy(mLightUniforms, &block, sizeof block);

    // The stencil is cleared behind a box the near plane cuts: its front
    // faces are partly clipped, so the mark is not all undone.
    int inFront = 0;
    // The three low bits of the corner number choose the signs of x, y and z: corner 5 (binary
    // 101) is (1, -1, 1).
    for (int corner = 0; corner < 8; ++corner) {
        const float unit[3] = {corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f};
        float world[3];
        float eye[3];
        transform(payload.mModel, unit, world);
        transform(view.mView, world, eye);
        // The camera looks along negative Z, so -eye[2] is the distance in front of it.
        inFront += -eye[2] > view.mNear ? 1 : 0;
    }

    payload.mView = view.mView;
    payload.mProjection = view.mProjection;
    payload.mProgram = localDirectionalLightProgram(caster ? caster->filterKind() : kNoCaster);
    std::memcpy(payload.mConstants, mLightUniforms, kLightBlockFloats * sizeof(float));
    payload.mConstantCount = kLightBlockFloats;
    payload.mpVolumeMesh = &mBoxMesh;
    payload.mpCaster = caster;
    payload.mStencilMark = 1;
    // Only a mixed result means the near plane may cut the box: 3 corners of 8 in front ask for
    // the clear, while 0 or 8 do not.
    payload.mStencilClear = inFront > 0 && inFront < 8 ? 1 : 0;
    R::RenderFrame::addTask(list, LightVolumeTask(payload), false);
}

void RenderPipelineDeferred::addSpotLight(R::CommandList& list, const R::SpotLight& light, const LightPassView& view)
{
    const float* axisZ = light.mTransform.m + 8;
    LitFields fields{};
    // Unlike the local directional light, the axis is used without normalizing, so its length
    // carries into the direction.
    for (int i = 0; i < 3; ++i)
        fields.mDirection[i] = -axisZ[i];
    copyLitFields(light, fields);
    ShadowCaster* caster = setUpLightBlock(fields, view);

    // The intensity is passed as 1 because copyLitFields has already multiplied it into the
    // colour.
    const float range = lightVolumeRange(fields.mColour, 1.0f, light.mFalloffKind, light.mRange);
    // mConeAngle is the full angle in degrees: 60 gives about 0.5236 radians, which is 30 degrees,
    // with a cosine of about 0.866.
    const float halfAngle = light.mConeAngle * kHalfAngleRadians;
    SpotLightUniforms block;
    // Starting from the shared block keeps what the caster wrote; the spot light's own fields are
    // then set on top.
    std::memcpy(&block, mLightUniforms, sizeof block);
    std::memcpy(block.mLightColor, fields.mColour, 3 * sizeof(float));
    block.mLightColor[3] = 1.0f;
    lightFalloffCoefficients(light.mFalloffKind, block.mLightFalloffCoeffs);
    block.mRangeHalfAngleCosPenumbraHasCookie[0] = range;
    block.mRangeHalfAngleCosPenumbraHasCookie[1] = std::cos(halfAngle);
    block.mRangeHalfAngleCosPenumbraHasCookie[2] = light.mPenumbra;
    block.mRangeHalfAngleCosPenumbraHasCookie[3] = light.mpCookieTexture ? 1.0f : 0.0f;
    transform(view.mView, light.mTransform.m + 12, block.mLightPos);
    block.mLightPos[3] = 1.0f;
    // At least one frame in each direction, so a light with no frame counts set is treated as a
    // single image.
    block.mCookieNumFrames[0] = std::max(float(light.mCookieFrames[0]), 1.0f);
    block.mCookieNumFrames[1] = std::max(float(light.mCookieFrames[1]), 1.0f);
    block.mCookieSpeed = light.mCookieSpeed;
    block.mCookieTime = mCookieTime;
    if (!caster) {
        // Camera view space to the light's clip space.
        Matrix4 lightView;
        Matrix4 lightProjection;
        // makeSpot is given the full cone angle, not halfAngle, and the shortened range as its far
        // distance.
        ShadowProjection::makeSpot(light.mTransform, lightView, lightProjection, nullptr, light.mConeAngle,
                                   kSpotShadowNear, range);
        Matrix4 eyeToLight;
        Matrix4::multiply(eyeToLight, view.mInverseView, lightView);
        Matrix4::multiply(block.mShadowLightViewProj, eyeToLight, lightProjection);
    }
    std::memcpy(mLightUniforms, &block, sizeof block);

    LightVolumePayload payload;
    // Radius of the cone's base: with range 10 and a half angle of 30 degrees, side is about 5.77.
    // The cone mesh is scaled by it in X and Y, and by the range along Z.
    const float side = range * std::tan(halfAngle);
    payload.mModel = scaledAxes(light.mTransform, side, side, range);
    payload.mView = view.mView;
    payload.mProjection = view.mProjection;
    payload.mProgram = spotLightProgram(caster ? caster->filterKind() : kNoCaster);
    std::memcpy(payload.mConstants, mLightUniforms, kLightBlockFloats * sizeof(float));
    payload.mConstantCount = kLightBlockFloats;
    payload.mpVolumeMesh = &mConeMesh;
    payload.mpCaster = caster;
    payload.mpCookie = light.mpCookieTexture ? const_cast<R::Texture*>(light.mpCookieTexture)
                                             : R::Backend::getBuiltinTexture(kWhiteTexture);
    payload.mStencilMark = 1;
    R::RenderFrame::addTask(list, LightVolumeTask(payload), false);
}

// Builds its own block instead of using setUpLightBlock, so mLightUniforms stays untouched and no
// shadow caster takes part.
void RenderPipelineDeferred::addPointLight(R::CommandList& list, const R::PointLight& light, const Matrix4& view,
                                           const Matrix4& projection)
{
    PointLightUniforms block{};
    colourTimes(light.mColour, light.mIntensity, block.mLightColor);
    block.mLightColor[3] = 1.0f;
    lightFalloffCoefficients(light.mFalloffKind, block.mLightFalloffCoeffs);
    // Reads the colour after colourTimes, hence the intensity of 1. The same range goes to the
    // shader and to the sphere's scale, so the lit distance and the drawn volume agree.
    const float range = lightVolumeRange(block.mLightColor, 1.0f, light.mFalloffKind, light.mRange);
    block.mLightRange = range;
    block.mEmitDiffuse = light.mEmitDiffuse ? 1.0f : 0.0f;
    block.mEmitSpecular = light.mEmitSpecular ? 1.0f : 0.0f;
    block.mCutoff = 1.0f - light.mCutoff;
    block.mShadowColor[0] = light.mShadowColour.r;
    block.mShadowColor[1] = light.mShadowColour.g;
    block.mShadowColor[2] = light.mShadowColour.b;
    block.mShadowColor[3] = 1.0f;
    transform(view, light.mPosition, block.mLightPos);
    block.mLightPos[3] = 1.0f;

    LightVolumePayload payload;
    payload.mModel = R::kLightIdentity;
    // Elements 0, 5 and 10 are the diagonal, which scales the sphere evenly; the position then
    // goes into the translation column.
    payload.mModel.m[0] = payload.mModel.m[5] = payload.mModel.m[10] = range;
    std::memcpy(payload.mModel.m + 12, light.mPosition, 3 * sizeof(float));
    payload.mView = view;
    payload.mProjection = projection;
    payload.mProgram = pointLightProgram(light.mEmitSpecular != 0);
    std::memcpy(payload.mConstants, &block, sizeof block);
    // The count comes from the block's own size, since this layout is not the shared one of
    // kLightBlockFloats.
    payload.mConstantCount = uint32_t(sizeof block / sizeof(float));
    payload.mpVolumeMesh = &mSphereMesh;
    payload.mStencilMark = 1;
    R::RenderFrame::addTask(list, LightVolumeTask(payload), false);
}

void RenderPipelineDeferred::addAmbientLight(R::CommandList& list, const R::AmbientLight& light, const Matrix4& view,
                                             const Matrix4& inverseView, const Matrix4& projection)
{
    LightVolumePayload payload;
    // Halved for the same reason as the local directional box: the mesh corners are at -1 and 1.
    payload.mModel = scaledAxes(light.mBox, 0.5f, 0.5f, 0.5f);

    AmbientLightUniforms block{};
    // The three colours share one intensity. Their fourth floats are set together afterwards,
    // since colourTimes does not write them.
    colourTimes(light.mSkyColour, light.mIntensity, block.mSkyColor);
    colourTimes(light.mHorizonColour, light.mIntensity, block.mHorizonColor);
    colourTimes(light.mGroundColour, light.mIntensity, block.mGroundColor);
    block.mSkyColor[3] = block.mHorizonColor[3] = block.mGroundColor[3] = 1.0f;
    block.mCutOff = 1.0f - light.mCutoff;
    // The world's up axis in view space.
    block.mDummy0 = view.m[4];
    block.mDummy1 = view.m[5];
    block.mDummy2 = view.m[6];
    block.mEyeToModel = eyeToModel(payload.mModel, inverseView);

    payload.mView = view;
    payload.mProjection = projection;
    payload.mProgram = kAmbientLightProgram;
    std::memcpy(payload.mConstants, &block, sizeof block);
    payload.mConstantCount = uint32_t(sizeof block / sizeof(float));
    payload.mpVolumeMesh = &mBoxMesh;
    payload.mStencilMark = 1;
    R::RenderFrame::addTask(list, LightVolumeTask(payload), false);
}

} // namespace Kiv::Gameplay
