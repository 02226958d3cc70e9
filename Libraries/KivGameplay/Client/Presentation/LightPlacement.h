#pragma once
// The design record of a placed light ("LightPlacement", 192 bytes) and the
// matrix of a placement's transform, which meshes and lights share.
#include <cstddef>
#include <cstdint>

namespace Kiv::Gameplay {

// Position, rotation in degrees about X, Y and Z, scale.
struct PlacementTransform {
    float mPosition[3];
    float mRotation[3];
    float mScale[3];
};
static_assert(sizeof(PlacementTransform) == 36);

struct PlacementColour {
    float mRed;
    float mGreen;
    float mBlue;
    float mAlpha;
};

struct LightPlacement {
    PlacementTransform mTransform;
    PlacementColour mColour;
    PlacementColour mSecondColour;
    float mIntensity;
    uint8_t mFlags[2];
    float mCommonValue;
    int32_t mType; // 0 omni, 1 spot, 2 directional, 3 ambient volume, 4 local directional
    float mFalloff;
    float mRange;
    float mValues[3];
    uint8_t mbFlag;
    int32_t mWord;
    float mConeAngle; // degrees
    float mPenumbra;
    PlacementColour mVolumeColours[3];
    const char* mpProjectionTexture;
    int32_t mProjectionFrames[2];
    float mProjectionSpeed;
};
static_assert(sizeof(LightPlacement) == 192);
static_assert(offsetof(LightPlacement, mFlags) == 72);
static_assert(offsetof(LightPlacement, mType) == 80);
static_assert(offsetof(LightPlacement, mbFlag) == 104);
static_assert(offsetof(LightPlacement, mVolumeColours) == 120);
static_assert(offsetof(LightPlacement, mpProjectionTexture) == 168);
static_assert(offsetof(LightPlacement, mProjectionSpeed) == 184);

// Rows 0 to 2: the rotation about X, then Y, then Z (row vectors), each row
// scaled by its axis; row 3 the position and 1.
void buildPlacementMatrix(const PlacementTransform& transform, float out[16]);

} // namespace Kiv::Gameplay
