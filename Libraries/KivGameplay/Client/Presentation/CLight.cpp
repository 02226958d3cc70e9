/*
 * Turns level light placements into renderer lights and owns them for the life of their component.
 * registerClass ties createFromPlacement to the placement type; that spawns a component, and
 * setFromPlacement then creates a light of the matching kind, registers it and fills in its
 * fields. Spot lights also get a projection texture through setProjectionTexture. Later intensity
 * changes, direct or by message, ask the light for its kind to choose the subclass to cast to.
 */
#include "KivGameplay/Client/Presentation/CLight.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Strings/String.h"
#include "KivBase/World/TypeHandlerMap.h"
#include "KivGameplay/Client/Presentation/LightPlacement.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivVFS/UrlText.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

namespace Kiv::Gameplay {

namespace R = Kiv::Rasterizer;

// createFromPlacement spawns by this value, so it has to hold a real index before the first
// placement arrives.
uint32_t CLight::sTypeIndex = kNoTypeIndex;

namespace {

// Zero stands for no kind: setFromPlacement creates nothing for it, so a type such as 5 or -1 ends
// up without a light.
int kindOfType(int32_t type)
{
    switch (type) {
    case 0:
        return R::kLightPoint;
    case 1:
        return R::kLightSpot;
    case 2:
        return R::kLightDirectional;
    case 3:
        return R::kLightAmbient;
    case 4:
        return R::kLightLocalDirectional;
    }
    return 0;
}

R::Colour3 colour3(const PlacementColour& colour) { return {colour.mRed, colour.mGreen, colour.mBlue}; }

// Thresholds, not rounding: 0.4 gives 0, 1.7 gives 1 and 2.5 gives 2. A NaN fails both comparisons
// and gives 0.
int32_t falloffMode(float falloff) { return falloff >= 2.0f ? 2 : falloff >= 1.0f ? 1 : 0; }

float range(float value) { return value < 0.0f ? 0.0f : value; }

// Colour, second colour, intensity and the shared bytes of the three kinds
// with an identity.
template <typename Kind>
void setIdentified(Kind& light, const LightPlacement& p)
{
    light.setIntensity(p.mIntensity);
    light.setColour(p.mColour.mRed, p.mColour.mGreen, p.mColour.mBlue);
    light.mShadowColour = colour3(p.mSecondColour);
}

} // namespace

void lightDirection(const float matrix[16], float out[3])
{
    const float x = -matrix[8];
    const float y = -matrix[9];
    const float z = -matrix[10];
    const float squared = x * x + y * y + z * z;
    const float length = std::sqrt(squared);
    // The squared limit means a row shorter than 0.01 counts as zero: (0, 0, 0.005) squares to
    // 0.000025 and yields the fallback, while (0, 0, 2) yields (0, 0, -1). Leaving here also
    // avoids a division by zero below.
    if (squared < 0.0001f || length < 1.1920929e-7f) {
        out[0] = 1.0f;
        out[1] = 0.0f;
        out[2] = 0.0f;
        return;
    }
    out[0] = x / length;
    out[1] = y / length;
    out[2] = z / length;
}

uint32_t CLight::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CLight>(registry, "CLight", kDefaultCapacity);
    registry.addMessageHandler(kMsgSetIntensity, &CLight::onSetIntensity);
    registerTypeHandler(getTypeHandlerMap(), "LightPlacement", &CLight::createFromPlacement);
    return index;
}

CLight::~CLight()
{
    // The light goes first because a spot light holds a raw pointer into the texture record that
    // mpProjection keeps.
    if (mpLight)
        R::destroyLight(mpLight);
    mpLight = nullptr;
    if (mpProjection)
        R::ResourceManager::getInstance()->release(mpProjection);
    mpProjection = nullptr;
}

void CLight::createFromPlacement(TypeHandlerMap*, const Kiv::RTTI::TypeInfo*, void* placement)
{
    if (!placement)
        return;
    auto* light = static_cast<CLight*>(spawnComponent(sTypeIndex, nullptr));
    if (!light)
        return;
    light->setFromPlacement(*static_cast<const LightPlacement*>(placement));
}

void CLight::setFromPlacement(const LightPlacement& p)
{
    float matrix[16];
    buildPlacementMatrix(p.mTransform, matrix);
    float direction[3];
    lightDirection(matrix, direction);

    // The former light is destroyed before the new type is looked at, so an unknown type or a
    // failed creation leaves the component with no light rather than the old one.
    if (mpLight)
        R::destroyLight(mpLight);
    mpLight = nullptr;
    const int kind = kindOfType(p.mType);
    if (kind == 0)
        return;
    R::Light* light = R::createLight(kind);
    if (!light)
        return;
    light->mActive = 1;
    R::registerLight(light, kLightGroups, kLightLayers, 0);
    // Must be set before setProjectionTexture is called below, since that works on mpLight and not
    // on the local pointer.
    mpLight = light;

    light->mEmitDiffuse = p.mFlags[0];
    light->mEmitSpecular = p.mFlags[1];
    light->mCutoff = p.mCommonValue;
    // Both branches write the bit, so the result does not depend on the flags a new light starts
    // with.
    if (p.mbFlag)
        light->mFlags |= R::kLightCastsShadows;
    else
        light->mFlags &= uint16_t(~R::kLightCastsShadows);

    // The casts hold because createLight was given this same kind; a new kind needs its entry in
    // kindOfType, a case here and one in setIntensity.
    switch (kind) {
    case R::kLightPoint: {
        auto& point = static_cast<R::PointLight&>(*light);
        point.mIntensity = p.mIntensity;
        point.mColour = colour3(p.mColour);
        point.mRange = range(p.mRange);
        point.mFalloffKind = falloffMode(p.mFalloff);
        std::memcpy(point.mPosition, p.mTransform.mPosition, sizeof point.mPosition);
        break;
    }
    case R::kLightSpot: {
        auto& spot = static_cast<R::SpotLight&>(*light);
        setIdentified(spot, p);
        spot.mRange = range(p.mRange);
        spot.mFalloffKind = falloffMode(p.mFalloff);
        spot.setConeAngle(p.mConeAngle);
        spot.setPenumbra(p.mPenumbra);
        spot.setPosition(p.mTransform.mPosition[0], p.mTransform.mPosition[1], p.mTransform.mPosition[2]);
        Kiv::Math::Matrix4 placed;
        std::memcpy(placed.m, matrix, sizeof matrix);
        Kiv::Math::Matrix4 unscaled;
        // A spot light takes its transform without the placement's scale, whereas the local
        // directional and ambient cases copy the matrix with the scale still in it.
        Kiv::Math::Matrix4::removeScale(unscaled, placed);
        spot.mTransform = unscaled;
        break;
    }
    case R::kLightDirectional: {
        auto& directional = static_cast<R::DirLight&>(*light);
        setIdentified(directional, p);
        std::memcpy(directional.mDirection, direction, sizeof direction);
        break;
    }
    case R::kLightLocalDirectional: {
        auto& local = static_cast<R::LocalDirLight&>(*light);
        setIdentified(local, p);
        std::memcpy(local.mTransform.m, matrix, sizeof matrix);
        break;
    }
    case R::kLightAmbient: {
        auto& ambient = static_cast<R::AmbientLight&>(*light);
        ambient.mIntensity = p.mIntensity;
        std::memcpy(ambient.mBox.m, matrix, sizeof matrix);
        // Ambient light ignores the placement's main colour and takes three volume colours
        // instead, in the order sky, horizon, ground.
        ambient.mSkyColour = colour3(p.mVolumeColours[0]);
        ambient.mHorizonColour = colour3(p.mVolumeColours[1]);
        ambient.mGroundColour = colour3(p.mVolumeColours[2]);
        break;
    }
    }

    setProjectionTexture(p.mpProjectionTexture);
    if (kind == R::kLightSpot) {
        auto& spot = static_cast<R::SpotLight&>(*light);
        spot.mCookieFrames[0] = p.mProjectionFrames[0];
        spot.mCookieFrames[1] = p.mProjectionFrames[1];
        spot.mCookieSpeed = p.mProjectionSpeed;
    }
}

void CLight::setProjectionTexture(const char* path)
{
    // The kind test guards the cast to SpotLight at the end, so callers may pass a path for a
    // light of another kind and nothing happens.
    if (!mpLight || mpLight->kind() != R::kLightSpot || !path || !*path)
        return;
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath(path, hashed))
        return;
    R::ResourceManager* textures = R::ResourceManager::getInstance();
    textures->requestTexture(hashed.c_str(), 0);
    R::TextureHandle* handle = textures->getTexture(hashed.c_str(), 0, 0, 1);
    if (!handle)
        return;
    // A handle without a record has no texture to point at; it is given back here because nothing
    // else would keep it for a later release.
    if (!handle->mpRecord) {
        textures->release(handle);
        return;
    }
    // The old handle is dropped only once the new one is known to be usable, so each failure above
    // leaves mpProjection as it was.
    if (mpProjection)
        textures->release(mpProjection);
    mpProjection = handle;
    // This points inside the handle's record, so the handle must stay held for as long as the
    // light uses the texture.
    static_cast<R::SpotLight*>(mpLight)->mpCookieTexture = &handle->mpRecord->mTexture;
}

void CLight::setIntensity(float intensity)
{
    if (!mpLight)
        return;
    switch (mpLight->kind()) {
    case R::kLightAmbient:
        static_cast<R::AmbientLight*>(mpLight)->mIntensity = intensity;
        break;
    case R::kLightPoint:
        static_cast<R::PointLight*>(mpLight)->mIntensity = intensity;
        break;
    case R::kLightSpot:
        static_cast<R::SpotLight*>(mpLight)->setIntensity(intensity);
        break;
    case R::kLightDirectional:
        static_cast<R::DirLight*>(mpLight)->setIntensity(intensity);
        break;
    case R::kLightLocalDirectional:
        static_cast<R::LocalDirLight*>(mpLight)->setIntensity(intensity);
        break;
    }
}

void CLight::onSetIntensity(Component* component, uint32_t messageHash, ...)
{
    if (messageHash != kMsgSetIntensity)
        return;
    va_list args;
    va_start(args, messageHash);
    // A float passed through the ellipsis is promoted to double, so it has to be read as double
    // and narrowed afterwards.
    const double intensity = va_arg(args, double);
    va_end(args);
    static_cast<CLight*>(component)->setIntensity(static_cast<float>(intensity));
}

} // namespace Kiv::Gameplay
