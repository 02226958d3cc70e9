#pragma once
// The client's weather: an intensity between 0 and 1 that moves toward the
// target the weather message sets, at a rate that reaches it after the
// message's duration (at once for a duration of 0 or less).
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CWeather : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
    // (double intensity, double duration in seconds).
    static constexpr uint32_t kMsgSetIntensity = 0x15f603ae;

    static void onMessage(Kiv::Gameplay::Component* component, uint32_t messageHash, ...);
    // Phase 4: advances by the frame's delta.
    static void update(Kiv::Gameplay::Component* component);

    // The target clamped to 0..1; the rate from the duration.
    void setIntensity(double target, double duration);
    // Moves the intensity toward the target, never past it.
    void advance(double seconds);

    double mIntensity = 0.0;
    double mTarget = 0.0;
    double mRate = 0.0; // per second, signed
};

} // namespace Kiv::Solvane
