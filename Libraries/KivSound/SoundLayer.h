#pragma once
// The sound layer's playback entry points as the scene graph reaches them.
// So far it keeps state only: which sound and event handles are playing.
// Handles are 16-bit counters; the two invalid values below mean no sound
// and no event. Frame thread only.
#include <cstdint>

namespace Kiv::Sound {

constexpr uint16_t kNoSound = 0xFFFF;
constexpr uint16_t kNoEvent = 0xFFFF;

// The path begins "event:/" or "snapshot:/" (a sound-studio path); null is
// not one.
bool isStudioPath(const char* path);

// Starts a loaded sound or event and answers its new handle, playing until
// stopped.
uint16_t playSound(uint16_t soundId, float volume);
uint16_t playEvent(uint16_t eventId, float volume);
// Stops by handle; invalid or unknown handles are ignored.
void stopSound(uint16_t handle);
void stopEvent(uint16_t handle);

bool isSoundPlaying(uint16_t handle);
// While the instance is playing or starting.
bool isEventPlaying(uint16_t handle);

} // namespace Kiv::Sound
