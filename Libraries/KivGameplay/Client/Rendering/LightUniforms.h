#pragma once
// The constant blocks of the deferred light shaders, in the layout the
// shaders declare (offsets in bytes, matrices column-major, view space the
// camera's). The directional, local directional and spot blocks are 96
// floats; their shadow fields are the shadow technique's.
#include "KivBase/Math/Matrix4.h"

#include <cstddef>
#include <cstdint>

namespace Kiv::Gameplay {

struct DirLightUniforms {
    Kiv::Math::Matrix4 mInvView;
    Kiv::Math::Matrix4 mInvProj;
    float mLightDirCutoff[4];
    float mShadowColorKernelSize[4];
    float mPcssParams[2];
    float mVsmParams[2];
    float mLightColor[4];
    Kiv::Math::Matrix4 mShadowLightViewProj;
    Kiv::Math::Matrix4 mVsmShadowInvViewLightViewProj;
    float mVsmShadowInvViewLightViewRow2[4];
    float mDummy[4];
    float mEmitDiffuse;
    float mEmitSpecular;
    float mPad[6];
};

struct LocalDirLightUniforms {
    Kiv::Math::Matrix4 mEyeToModel;
    Kiv::Math::Matrix4 mInvProj;
    float mLightDirCutoff[4];
    float mShadowColorKernelSize[4];
    float mPcssParams[2];
    float mVsmParams[2];
    float mLightColor[4];
    Kiv::Math::Matrix4 mShadowLightViewProj;
    Kiv::Math::Matrix4 mVsmShadowInvViewLightViewProj;
    float mVsmShadowInvViewLightViewRow2[4];
    float mCookieNumFrames[2];
    float mCookieSpeed;
    float mCookieTime;
    float mEmitDiffuse;
    float mEmitSpecular;
    float mPad[6];
};

struct SpotLightUniforms {
    Kiv::Math::Matrix4 mInvView;
    float mLightColor[4];
    float mLightFalloffCoeffs[4];
    float mRangeHalfAngleCosPenumbraHasCookie[4];
    float mLightPos[4];
    float mLightDirCutoff[4];
    float mShadowColorKernelSize[4];
    float mPcssParams[2];
    float mVsmParams[2];
    float mShadowLightColor[4];
    Kiv::Math::Matrix4 mShadowLightViewProj;
    Kiv::Math::Matrix4 mVsmShadowInvViewLightViewProj;
    float mVsmShadowInvViewLightViewRow2[4];
    float mCookieNumFrames[2];
    float mCookieSpeed;
    float mCookieTime;
    float mEmitDiffuse;
    float mEmitSpecular;
    float mPad[6];
};

struct PointLightUniforms {
    float mLightColor[4];
    float mLightFalloffCoeffs[4];
    float mLightRange;
    float mEmitDiffuse;
    float mEmitSpecular;
    float mCutoff;
    float mShadowColor[4];
    float mLightPos[4];
};

struct AmbientLightUniforms {
    float mSkyColor[4];
    float mHorizonColor[4];
    float mGroundColor[4];
    float mCutOff;
    float mDummy0;
    float mDummy1;
    float mDummy2;
    Kiv::Math::Matrix4 mEyeToModel;
};

constexpr uint32_t kLightBlockFloats = 96;
static_assert(sizeof(DirLightUniforms) == kLightBlockFloats * 4);
static_assert(sizeof(LocalDirLightUniforms) == kLightBlockFloats * 4);
static_assert(sizeof(SpotLightUniforms) == kLightBlockFloats * 4);
static_assert(sizeof(PointLightUniforms) == 20 * 4);
static_assert(sizeof(AmbientLightUniforms) == 32 * 4);
static_assert(offsetof(LocalDirLightUniforms, mLightDirCutoff) == 128);
static_assert(offsetof(LocalDirLightUniforms, mShadowColorKernelSize) == 144);
static_assert(offsetof(LocalDirLightUniforms, mVsmParams) == 168);
static_assert(offsetof(LocalDirLightUniforms, mLightColor) == 176);
static_assert(offsetof(LocalDirLightUniforms, mShadowLightViewProj) == 192);
static_assert(offsetof(LocalDirLightUniforms, mVsmShadowInvViewLightViewRow2) == 320);
static_assert(offsetof(LocalDirLightUniforms, mCookieNumFrames) == 336);
static_assert(offsetof(LocalDirLightUniforms, mEmitDiffuse) == 352);
static_assert(offsetof(DirLightUniforms, mDummy) == 336);
static_assert(offsetof(SpotLightUniforms, mLightColor) == 64);
static_assert(offsetof(SpotLightUniforms, mRangeHalfAngleCosPenumbraHasCookie) == 96);
static_assert(offsetof(SpotLightUniforms, mLightPos) == 112);
static_assert(offsetof(SpotLightUniforms, mLightDirCutoff) == 128);
static_assert(offsetof(SpotLightUniforms, mShadowLightColor) == 176);
static_assert(offsetof(SpotLightUniforms, mCookieSpeed) == 344);
static_assert(offsetof(SpotLightUniforms, mCookieTime) == 348);
static_assert(offsetof(SpotLightUniforms, mEmitSpecular) == 356);
static_assert(offsetof(PointLightUniforms, mShadowColor) == 48);
static_assert(offsetof(AmbientLightUniforms, mEyeToModel) == 64);

// The distance at which a point or spot light's brightest channel of
// colour x intensity, through its falloff, drops to 1/18.518518, capped
// by its own range: linear falloff (1) min(D, range), quadratic (2)
// min(sqrt(D), range), any other the range, with D = 18.518518 x the
// brightest channel. A D that is negative or not finite keeps the range.
float lightVolumeRange(const float colour[3], float intensity, int32_t falloffKind, float range);

// The falloff coefficients (constant, linear, quadratic, 0).
void lightFalloffCoefficients(int32_t falloffKind, float out[4]);

// The built-in program of a light kind for its caster's filter kind (-1:
// no valid caster).
uint32_t directionalLightProgram(int32_t filterKind);
uint32_t localDirectionalLightProgram(int32_t filterKind);
uint32_t spotLightProgram(int32_t filterKind);
uint32_t pointLightProgram(bool emitsSpecular);
constexpr uint32_t kAmbientLightProgram = 66;

} // namespace Kiv::Gameplay
