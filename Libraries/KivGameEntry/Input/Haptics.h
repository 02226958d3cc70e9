#pragma once
// Haptic feedback of the device itself: short patterns through the haptic
// engine and impacts through the system's impact feedback. Targets are pad
// slots 0..7 or kHapticDevice; only the device gives feedback here.
// playHapticEffect and playHapticPattern may be called from any thread.
#include <cstdint>

namespace Kiv::Input {

constexpr uint32_t kHapticDevice = 128;

enum HapticEffect : uint32_t {
    HAPTIC_EFFECT_TICK = 0,         // a transient of intensity 0.25, sharpness 1
    HAPTIC_EFFECT_IMPACT_LIGHT = 1,
    HAPTIC_EFFECT_IMPACT_MEDIUM = 2,
    HAPTIC_EFFECT_IMPACT_HEAVY = 3,
};

// Called by the input initialisation: creates the haptics record and, when
// the hardware supports haptics, creates and starts the engine.
void initHaptics();
// Called first by the input shutdown: stops the engine and frees the record.
void shutdownHaptics();

// Impacts run on the main thread: at once when called there, otherwise as an
// asynchronous job of the platform's main queue (PlatformMainQueue.h), or of
// the main queue while the host lends none. Unknown effects do nothing.
void playHapticEffect(uint32_t target, uint32_t effect);
// One event: sustained when duration > 0 (seconds), transient otherwise.
void playHapticPattern(uint32_t target, float intensity, float sharpness, float duration);

} // namespace Kiv::Input
