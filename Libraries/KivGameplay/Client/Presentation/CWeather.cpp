/*
 * Drives one particle effect and two looping sounds from three intensities. A message reaches a
 * setter, which stores the value or starts a ramp, starts stopped children when the value is
 * positive, and pushes the current amounts. The per-frame update then moves the effect to the
 * camera's focus, advances the ramps and pushes the amounts again. The children are held by weak
 * handles and resolved at each use, so one that is gone is skipped.
 */
#include "KivGameplay/Client/Presentation/CWeather.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivSound/SoundLayer.h"

#include <algorithm>
#include <cstdarg>

namespace Kiv::Gameplay {

namespace {

constexpr const char* kWeatherParameter = "u_weather_intensity";
constexpr const char* kSnowParameter = "u_snow_intensity";
constexpr const char* kMistParameter = "u_mist_intensity";

double clamp01(double value) { return std::min(std::max(value, 0.0), 1.0); }

CSound2D* soundOf(WeakHandle& handle) { return componentAs<CSound2D>(handle.resolve()); }

// A sound child given its path, silent; null without a path or a slot.
Component* makeSound(Component* parent, const char* path)
{
    if (!path || !*path)
        return nullptr;
    auto* sound = componentAs<CSound2D>(createComponent(parent, CSound2D::sTypeIndex));
    if (!sound)
        return nullptr;
    // Both branches pass volume 0, so the sound stays unheard until a setter or the update raises
    // it.
    if (Kiv::Sound::isStudioPath(path))
        sound->setEvent(path, true, 0.0f);
    else
        sound->setSound(path, true, 1, 0.0f);
    return sound;
}

// Started at the first positive value, then given the volume.
void soundTo(CSound2D* sound, double value, double volume)
{
    if (!sound)
        return;
    // The requested value decides the start, not the volume, so a ramp up from 0 starts the sound
    // while it is still silent. A value of 0 lowers the volume but does not stop a playing sound.
    if (!sound->isPlaying() && value > 0.0)
        sound->play();
    sound->setVolume(float(volume));
}

// The target clamped; without a ramp the value as it stands, at once.
void rampTo(CWeather::Ramp& ramp, double value, double rampSeconds)
{
    ramp.mTarget = clamp01(value);
    if (rampSeconds > 0.0) {
        // From 0.2 to 0.8 over 3 seconds the rate is 0.2 per second. A call during a ramp starts
        // from the value reached so far, so there is no jump.
        ramp.mRate = (ramp.mTarget - ramp.mCurrent) / rampSeconds;
    } else {
        ramp.mCurrent = value;
        // Clears the rate of an earlier ramp, which would otherwise go on moving the value.
        ramp.mRate = 0.0;
    }
}

} // namespace

uint32_t CWeather::sTypeIndex = kNoTypeIndex;

uint32_t CWeather::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CWeather>(registry, "CWeather", kDefaultCapacity);
    registry.setHandler(4, &CWeather::update, false);
    for (uint32_t hash : {kMsgSetIntensity, kMsgSetSnow, kMsgSetMist})
        registry.addMessageHandler(hash, &CWeather::onMessage);
    return index;
}

void CWeather::onMessage(Component* component, uint32_t messageHash, ...)
{
    auto* weather = static_cast<CWeather*>(component);
    va_list args;
    va_start(args, messageHash);
    const double value = va_arg(args, double);
    // The mist message carries one double, so the second may be read only in the other branch;
    // reading an argument that was not passed is undefined.
    if (messageHash == kMsgSetMist) {
        weather->setMistIntensity(value);
    } else {
        const double ramp = va_arg(args, double);
        if (messageHash == kMsgSetIntensity)
            weather->setWeatherIntensity(value, ramp);
        else if (messageHash == kMsgSetSnow)
            weather->setSnowIntensity(value, ramp);
    }
    va_end(args);
}

void CWeather::update(Component* component) { static_cast<CWeather*>(component)->advance(getFrameDelta()); }

void CWeather::Ramp::advance(double seconds)
{
    // With current 0.7, target 0.8, rate 0.2 and one second, the sum 0.9 is cut to 0.8.
    const double step = mRate * seconds;
    if (mRate > 0.0 && mCurrent < mTarget)
        mCurrent = std::min(mTarget, mCurrent + step);
    else if (mRate < 0.0 && mCurrent > mTarget)
        mCurrent = std::max(mTarget, mCurrent + step);
    // The exact comparison works because min and max assign the target itself on arrival.
    if (mCurrent == mTarget)
        mRate = 0.0;
}

void CWeather::setup(uint32_t weatherKey, EffectView* view, const char* effectPath, const char* rainSoundPath,
                     const char* snowSoundPath)
{
    mWeatherKey = weatherKey;
    mpView = view;
    // Without a path or a created child the handle stays empty, and the later calls skip the
    // effect.
    if (effectPath && *effectPath)
        if (auto* effect = componentAs<CParticleFX>(createComponent(this, CParticleFX::sTypeIndex))) {
            effect->setEffect(effectPath, 0);
            mEffect.set(effect);
        }
    if (Component* rain = makeSound(this, rainSoundPath))
        mRainSound.set(static_cast<CSound2D*>(rain));
    if (Component* snow = makeSound(this, snowSoundPath))
        mSnowSound.set(static_cast<CSound2D*>(snow));
}

// The requested value decides whether to start, while the amount is what is shown: a ramp from 0
// to 0.8 starts the effect with the parameter still at 0.
void CWeather::showOnEffect(const char* parameter, double value, double amount)
{
    auto* effect = componentAs<CParticleFX>(mEffect.resolve());
    if (!effect)
        return;
    if (!effect->isPlaying() && value > 0.0)
        effect->start();
    const float shown = float(amount);
    effect->setParameter(parameter, 1, &shown);
}

void CWeather::setWeatherIntensity(double value, double rampSeconds)
{
    rampTo(mWeather, value, rampSeconds);
    showOnEffect(kWeatherParameter, value, mWeather.mCurrent);
    soundTo(soundOf(mRainSound), value, clamp01(mWeather.mCurrent - mSnow.mCurrent));
    soundTo(soundOf(mSnowSound), value, mWeather.mCurrent);
}

void CWeather::setSnowIntensity(double value, double rampSeconds)
{
    rampTo(mSnow, value, rampSeconds);
    showOnEffect(kSnowParameter, value, mSnow.mCurrent);
    soundTo(soundOf(mSnowSound), value, mSnow.mCurrent);
}

void CWeather::setMistIntensity(double value)
{
    // Mist has no ramp and is stored unclamped; the update sends it again with the other two.
    mMist = value;
    showOnEffect(kMistParameter, value, value);
}

void CWeather::advance(double seconds)
{
    // Without a live camera in the view nothing moves, the ramps included.
    // The view's handle is read through a copy: effects placed at the same
    // view read it in parallel.
    WeakHandle camera;
    if (mpView)
        camera = mpView->mCamera;
    Component* live = camera.resolve();
    if (!live)
        return;
    auto* effect = componentAs<CParticleFX>(mEffect.resolve());
    Kiv::Math::Vector3 at;
    // If no look-at point is found, the effect keeps its last place, but the ramps and volumes
    // below still advance.
    if (CParticleFX::lookAtOf(live, at)) {
        const float place[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, at.x, at.y, at.z};
        std::copy(place, place + 12, mEffectTransform);
        mEffectScale = 1.0f;
        if (effect) {
            Kiv::Math::Matrix4 m{};
            // Spreads four rows of three floats over a 4 by 4 matrix: the y translation at index
            // 10 lands at 13. The scale applies to the three rotation rows only, so it does not
            // move the place. The fourth column stays 0 from the initialiser, except the 1 set
            // below.
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 3; ++column)
                    m.m[row * 4 + column] = mEffectTransform[row * 3 + column] * (row < 3 ? mEffectScale : 1.0f);
            m.m[15] = 1.0f;
            effect->setTransform(m);
        }
    }
    // Ramps move before the parameters and volumes are sent, so this frame already shows the new
    // values.
    mWeather.advance(seconds);
    mSnow.advance(seconds);
    if (effect) {
        const float values[3] = {float(mWeather.mCurrent), float(mSnow.mCurrent), float(mMist)};
        effect->setParameter(kWeatherParameter, 1, &values[0]);
        effect->setParameter(kSnowParameter, 1, &values[1]);
        effect->setParameter(kMistParameter, 1, &values[2]);
    }
    // Only volumes change here; starting a sound is left to the setters.
    if (CSound2D* rain = soundOf(mRainSound))
        rain->setVolume(float(mWeather.mCurrent));
    if (CSound2D* snow = soundOf(mSnowSound))
        snow->setVolume(float(mSnow.mCurrent));
}

} // namespace Kiv::Gameplay
