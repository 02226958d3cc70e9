#pragma once
// The world's frame: the deltas published at the start of each frame, the
// component phases 2 to 5 (updateWorld) and 6 (lateUpdateWorld), and the
// five phase callbacks run between them. Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {

// Called as callback(index, game delta).
using PhaseCallback = void (*)(uint32_t index, float gameDelta);
constexpr uint32_t kPhaseCallbackCount = 5;

// Adds the game delta to the world time and the raw delta to the raw world
// time, and stores all five values.
void beginWorldFrame(uint64_t scaledDeltaMs, uint64_t steppedDeltaMs, uint64_t frameNumber, float rawDelta,
                     float gameDelta);

// Sorts the slot list of one type (the types in turn), then runs phase 2,
// callback 0, phase 3, callback 1, phase 4, callback 2, a barrier on the
// default queue (not waited for), phase 5, callbacks 3 and 4. Around each
// type's phase the deferred destroys are swept.
void updateWorld();
// Phase 6 over all types the same way, with no callbacks.
void lateUpdateWorld();

// Index 0 to 4; null clears it.
void setPhaseCallback(uint32_t index, PhaseCallback callback);
void clearPhaseCallbacks();

// Back to world time 0, frame 0 and no deltas: every world's clock starts
// there, not where the previous world's stopped.
void resetWorldFrame();

float getWorldTime();
float getRawWorldTime();
float getFrameDelta(); // the game delta
float getRawFrameDelta();
uint64_t getFrameNumber();
uint64_t getFrameDeltaMs(); // scaled
uint64_t getSteppedFrameDeltaMs();

} // namespace Kiv::Gameplay
