#pragma once
// The client's weather: an intensity between 0 and 1 that moves toward the
// target the weather message sets, at a rate that reaches it after the
// message's duration (at once for a duration of 0 or less).
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CWeather : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 4;
    // (double intensity, double duration in seconds).
    static constexpr uint32_t kMsgSetIntensity = 0x15f603ae;
    // Two more weather messages, handled but not acted on yet.
    static constexpr uint32_t kMsgWeatherOther[] = {0x0b360285, 0x0b0a027b};

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);

    static void onMessage(Component* component, uint32_t messageHash, ...);
    // Phase 4: advances by the frame's delta.
    static void update(Component* component);

    // The target clamped to 0..1; the rate from the duration.
    void setIntensity(double target, double duration);
    // Moves the intensity toward the target, never past it.
    void advance(double seconds);

    double mIntensity = 0.0;
    double mTarget = 0.0;
    double mRate = 0.0; // per second, signed
};

} // namespace Kiv::Gameplay
