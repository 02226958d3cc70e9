/*
 * Builds, publishes and tears down a single level-wide fog held in one file-level pointer. build
 * checks the settings, claims a context, adds the occluders, claims a layer and sets its
 * rectangle, and stores the object only after all of that succeeded. The pointer is therefore
 * either null or a complete fog, which is what the other calls rely on. publishShaderParams
 * derives the shader values from the stored settings, and destroy gives everything back and allows
 * another build.
 */
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"

#include <cmath>

namespace Kiv::Gameplay {

namespace Fog = Kiv::Rasterizer::FogOfWar;

namespace {

ClientFogOfWar* gpLevelFog = nullptr;

// Texture coordinates of a world point (x, z): (x / W + t.x, z x (-1 / H) +
// t.y) with W and H the rectangle's width and height, so that u grows with x
// from the minimum and v from the maximum z towards the minimum.
void translateAndScale(const Kiv::Math::Vector2& min, const Kiv::Math::Vector2& max, float out[4])
{
    // The caller must have ruled out a zero width or height. For (-100, -50) to (100, 50) the
    // result is 0.5, 0.5, 0.005, -0.01, so the point (100, 50) lands at u = 1, v = 0 and (-100,
    // -50) at u = 0, v = 1.
    const float width = max.x - min.x;
    const float height = max.y - min.y;
    out[0] = -min.x / width;
    out[1] = max.y / height;
    out[2] = 1.0f / width;
    out[3] = -1.0f / height;
}

bool usableSettings(const FogOfWarSettings& settings)
{
    // Also refused: a rectangle so thin or so far out that its projection
    // would not be finite.
    const float width = settings.mWorldMax.x - settings.mWorldMin.x;
    const float height = settings.mWorldMax.y - settings.mWorldMin.y;
    // Zero is tested before the trial projection below divides by these values.
    bool usable = std::isfinite(width) && std::isfinite(height) && width != 0.0f && height != 0.0f;
    if (usable) {
        // Runs the real projection once, since finite sides are not enough: a width of 1e-40 is
        // finite and not zero, yet 1 / width overflows a float.
        float translate[4];
        translateAndScale(settings.mWorldMin, settings.mWorldMax, translate);
        for (float value : translate)
            usable = usable && std::isfinite(value);
    }
    if (!usable) {
        KIV_LOG(Kiv::Base::kLogWarning, "FogOfWar: the world rectangle (%g, %g) to (%g, %g) cannot be projected; no fog",
                settings.mWorldMin.x, settings.mWorldMin.y, settings.mWorldMax.x, settings.mWorldMax.y);
        return false;
    }
    // Negative sizes are refused as well, which build needs for its cast to unsigned.
    if (settings.mTextureSize <= 0 || settings.mTextureSize > ClientFogOfWar::kMaxTextureSize) {
        KIV_LOG(Kiv::Base::kLogWarning, "FogOfWar: texture size %d is not in 1..%d; no fog", settings.mTextureSize,
                ClientFogOfWar::kMaxTextureSize);
        return false;
    }
    return true;
}

// floor(c x 255.999) of the component clamped to 0..1.
uint8_t colourByte(float component)
{
    // NaN fails the first comparison and becomes 0, so the cast below gets a value in range. The
    // factor stays just under 256 so that 1.0 gives 255 and does not wrap to 0; 0.5 gives 127.
    const float clamped = component > 0.0f ? (component < 1.0f ? component : 1.0f) : 0.0f;
    return uint8_t(std::floor(clamped * 255.999f));
}

void addOccluders(int32_t context, const FogOfWarOccluder* const* occluders)
{
    // A null list and a list that starts with null both mean no occluders.
    for (uint32_t i = 0; occluders && occluders[i]; ++i) {
        const Kiv::Math::Vector2* const* points = occluders[i]->mppPoints;
        float buffer[2 * ClientFogOfWar::kMaxOccluderPoints];
        uint32_t count = 0;
        while (points && points[count]) {
            // Copying stops at the buffer's end but counting goes on, so the test below sees the
            // true length. With 70 points, 64 are copied, count reaches 70 and the polygon is
            // skipped.
            if (count < ClientFogOfWar::kMaxOccluderPoints) {
                buffer[2 * count] = points[count]->x;
                buffer[2 * count + 1] = points[count]->y;
            }
            ++count;
        }
        // A cut polygon would be another wall.
        if (count > ClientFogOfWar::kMaxOccluderPoints) {
            KIV_LOG(Kiv::Base::kLogWarning, "FogOfWar: occluder %u has %u points (at most %u); skipped", i, count,
                    ClientFogOfWar::kMaxOccluderPoints);
            continue;
        }
        // The buffer holds x and z in turn; count is in points, not floats.
        Fog::addOccluder(context, buffer, count);
    }
}

} // namespace

void ClientFogOfWar::create(const FogOfWarSettings& settings)
{
    // The switch is tested here and not in build, so a direct call to build makes a fog whatever
    // the switch says.
    if constexpr (kFogOfWarEnabled)
        build(settings);
}

bool ClientFogOfWar::build(const FogOfWarSettings& settings)
{
    // Tested before anything is claimed, so a refused second build leaves the present fog
    // untouched.
    if (gpLevelFog) {
        KIV_LOG(Kiv::Base::kLogWarning, "FogOfWar: a level fog exists already");
        return false;
    }
    if (!usableSettings(settings))
        return false;
    const int32_t context = Fog::createContext();
    if (context < 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "FogOfWar: no free fog context; no fog");
        return false;
    }
    addOccluders(context, settings.mppOccluders);
    const uint32_t size = uint32_t(settings.mTextureSize);
    const int32_t layer = Fog::createLayer(context, size, size);
    if (layer < 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "FogOfWar: no free fog layer; no fog");
        // No object holds the context id yet, so it has to be given back here or nothing could
        // free it later.
        Fog::destroyContext(context);
        return false;
    }
    // The layer takes a corner and a size, not two corners.
    Fog::setLayerWorldRect(context, layer, settings.mWorldMin.x, settings.mWorldMin.y,
                           settings.mWorldMax.x - settings.mWorldMin.x, settings.mWorldMax.y - settings.mWorldMin.y);

    auto* fog = new ClientFogOfWar;
    fog->mContext = context;
    fog->mLayer = layer;
    fog->mWorldMin = settings.mWorldMin;
    fog->mWorldMax = settings.mWorldMax;
    for (uint32_t i = 0; i < 4; ++i)
        fog->mColour[i] = colourByte(settings.mColour[i]);
    fog->mOpacity = settings.mOpacity;
    fog->mHeight = settings.mHeight;
    // From here on the pointer owns the object until destroy deletes it.
    gpLevelFog = fog;
    return true;
}

void ClientFogOfWar::destroy()
{
    if (!gpLevelFog)
        return;
    // The layer goes first, because freeing it still needs the context's id.
    Fog::destroyLayer(gpLevelFog->mContext, gpLevelFog->mLayer);
    Fog::destroyContext(gpLevelFog->mContext);
    delete gpLevelFog;
    gpLevelFog = nullptr;
}

bool ClientFogOfWar::exists() { return gpLevelFog != nullptr; }

const ClientFogOfWar* ClientFogOfWar::get() { return gpLevelFog; }

void ClientFogOfWar::setBlurEnabled(bool enabled) { Fog::setBlurEnabled(enabled ? 1 : 0); }

void ClientFogOfWar::setFogEnabled(bool enabled)
{
    // The wish is not remembered: a call made before the fog exists has no effect on one built
    // later.
    if (gpLevelFog)
        Fog::setLayerFogEnabled(gpLevelFog->mContext, gpLevelFog->mLayer, enabled ? 1 : 0);
}

void ClientFogOfWar::publishShaderParams()
{
    Kiv::Rasterizer::GlobalShaderParams* params = Kiv::Rasterizer::getGlobalShaderParams();
    if (!gpLevelFog || !params)
        return;
    const ClientFogOfWar& fog = *gpLevelFog;
    float translate[4];
    translateAndScale(fog.mWorldMin, fog.mWorldMax, translate);
    // The bytes return to 0..1 in steps of 1/255, so a setting of 0.5 is sent as 127 / 255, about
    // 0.498. The opacity takes the fourth place; the stored alpha byte is not sent.
    const float colour[4] = {fog.mColour[0] / 255.0f, fog.mColour[1] / 255.0f, fog.mColour[2] / 255.0f,
                             fog.mOpacity};
    params->setResource("FogOfWar.Texture", 0, Fog::getLayerTextureSource(fog.mContext, fog.mLayer));
    params->setVec4("FogOfWar.TranslateAndScale", 0, translate);
    params->setVec4("FogOfWar.Color", 0, colour);
    params->setFloat("FogOfWar.Height", 0, fog.mHeight);
}

} // namespace Kiv::Gameplay
