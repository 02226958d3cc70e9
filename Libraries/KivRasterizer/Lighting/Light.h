#pragma once
// Render-side lights: five kinds of small records that live in the light
// manager's pools, are registered in its registry and are copied into the
// frame by queries. Defaults are those every new light starts with.
#include "KivBase/Math/Matrix4.h"
#include "KivRasterizer/Frame/FrameArenas.h"

#include <cstdint>

namespace Kiv::Rasterizer {

class LightRegistry;
struct Texture;

enum LightKind : int {
    kLightAmbient = 1,
    kLightPoint = 2,
    kLightSpot = 4,
    kLightDirectional = 8,
    kLightLocalDirectional = 16,
};

// Bit 0 of a light's flags: the light casts shadows.
constexpr uint16_t kLightCastsShadows = 1;

inline constexpr Kiv::Math::Matrix4 kLightIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

struct Colour3 {
    float r = 0;
    float g = 0;
    float b = 0;
};

class Light {
public:
    virtual ~Light() = default;
    // A copy in the recording half; it lives until that half is reset.
    virtual Light* clone(FrameArenas& arenas) const = 0;
    bool isKind(int mask) const { return (mask & kind()) != 0; }
    virtual int kind() const = 0;
    virtual void onRegistered(LightRegistry& registry) { (void)registry; }
    virtual void onUnregistered(LightRegistry& registry) { (void)registry; }

    int32_t mRegistryIndex = -1; // -1 while not registered
    int32_t mRegistryRow = 0;
    float mCutoff = 0.1f;
    uint16_t mFlags = 0;
    uint16_t mGroups = 0;
    uint16_t mLayers = 0;
    uint8_t mActive = 0; // the creator sets 1
    uint8_t mEmitDiffuse = 1;
    uint8_t mEmitSpecular = 1;
};

// Makes the per-kind copy.
template <typename Kind, int kKind>
class LightOfKind : public Light {
public:
    Light* clone(FrameArenas& arenas) const override { return arenas.allocateCopy(static_cast<const Kind&>(*this)); }
    int kind() const override { return kKind; }
};

class AmbientLight : public LightOfKind<AmbientLight, kLightAmbient> {
public:
    Kiv::Math::Matrix4 mBox = kLightIdentity;
    Colour3 mSkyColour;
    Colour3 mHorizonColour;
    Colour3 mGroundColour;
    float mIntensity = 1.0f;
};

class PointLight : public LightOfKind<PointLight, kLightPoint> {
public:
    float mPosition[3] = {0, 0, 0};
    Colour3 mColour{1, 1, 1};
    Colour3 mShadowColour;
    float mIntensity = 1.0f;
    float mRange = 10.0f;
    int32_t mFalloffKind = 0;
};

// The next identity of a spot, directional or local directional light;
// one counter for all three kinds.
uint32_t takeLightId();

// The fields the three kinds with an identity share.
template <typename Kind, int kKind>
class IdentifiedLight : public LightOfKind<Kind, kKind> {
public:
    void setColour(float r, float g, float b) { mColour = Colour3{r, g, b}; }
    void setIntensity(float intensity) { mIntensity = intensity; }

    uint32_t mId = takeLightId();
    Colour3 mShadowColour;
    // The auxiliary value: the w of the light colour the light pass writes,
    // and the shadow caster's second parameter.
    float mColourW = 1.0f;
    // Set by the light's owner and handed to its shadow caster: the kernel
    // value (the caster's first parameter), the render-state value its
    // caster passes read, and the shift of its shadow-map sizes.
    float mKernel = 1.0f;
    float mShadowRenderValue = 0.0f;
    int32_t mSizeShift = 0;
    Colour3 mColour{1, 1, 1};
    float mIntensity = 1.0f;
};

class SpotLight : public IdentifiedLight<SpotLight, kLightSpot> {
public:
    void setPosition(float x, float y, float z)
    {
        mTransform.m[12] = x;
        mTransform.m[13] = y;
        mTransform.m[14] = z;
    }
    void setConeAngle(float degrees) { mConeAngle = degrees; }
    void setPenumbra(float penumbra) { mPenumbra = penumbra; }

    Kiv::Math::Matrix4 mTransform = kLightIdentity;
    float mConeAngle = 15.0f; // full angle, degrees
    float mPenumbra = 1.0f;
    float mRange = 10.0f;
    int32_t mFalloffKind = 0;
    const Texture* mpCookieTexture = nullptr;
    int32_t mCookieFrames[2] = {1, 1};
    float mCookieSpeed = 1.0f;
};

class DirLight : public IdentifiedLight<DirLight, kLightDirectional> {
public:
    float mDirection[3] = {1, 0, 0};
};

class LocalDirLight : public IdentifiedLight<LocalDirLight, kLightLocalDirectional> {
public:
    Kiv::Math::Matrix4 mTransform = kLightIdentity;
};

} // namespace Kiv::Rasterizer
