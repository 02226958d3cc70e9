#pragma once
// The level's weather: one particle effect that follows the focus of the
// view's game camera, whose parameters "u_weather_intensity",
// "u_snow_intensity" and "u_mist_intensity" say how much rain, snow and mist
// it shows, and two sounds whose volumes follow the rain and the snow.
// Level logic sets each intensity by message, at once or ramped over a time;
// the ramps run in phase 4 and pause while the view has no live camera.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;
struct EffectView;

class CWeather : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 4;
    // (double intensity, double ramp seconds).
    static constexpr uint32_t kMsgSetIntensity = 0x15f603ae;
    // (double intensity, double ramp seconds).
    static constexpr uint32_t kMsgSetSnow = 0x0b360285;
    // (double intensity).
    static constexpr uint32_t kMsgSetMist = 0x0b0a027b;

    // Registers the type, its phase-4 handler and the three messages;
    // answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    static void onMessage(Component* component, uint32_t messageHash, ...);
    // Phase 4.
    static void update(Component* component);

    // One intensity: its value, the target of its ramp and the ramp's rate
    // per second (signed, 0 when still).
    struct Ramp {
        double mCurrent = 0.0;
        double mTarget = 0.0;
        double mRate = 0.0;
        // Toward the target, never past it; the rate stops there.
        void advance(double seconds);
    };

    // Keeps the key and the view; makes the effect child from its path and
    // a CSound2D child for each sound path given (an event for a studio
    // path, else a file), silent and not started.
    void setup(uint32_t weatherKey, EffectView* view, const char* effectPath, const char* rainSoundPath,
               const char* snowSoundPath);
    // The target clamped to 0..1 and a rate that reaches it after the ramp;
    // without a ramp the value itself (not clamped) at once. Starts the
    // effect and the sounds at the first positive value.
    void setWeatherIntensity(double value, double rampSeconds);
    void setSnowIntensity(double value, double rampSeconds);
    void setMistIntensity(double value);

    uint32_t mWeatherKey = 0;
    // Rotation rows and translation of the effect's place, and its scale.
    float mEffectTransform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    float mEffectScale = 1.0f;
    EffectView* mpView = nullptr;
    WeakHandle mEffect;
    WeakHandle mRainSound;
    WeakHandle mSnowSound;
    Ramp mWeather;
    Ramp mSnow;
    double mMist = 0.0;

private:
    // The effect started when stopped and the value is positive; then the
    // parameter set to the amount.
    void showOnEffect(const char* parameter, double value, double amount);
    void advance(double seconds);
};

} // namespace Kiv::Gameplay
