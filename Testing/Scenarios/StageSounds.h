#pragma once
// The sound layer the world's start-up made, mixed with a stage's frames
// while a StageSounds lives. The start-up ran before the stage mounted the
// packed data, so the master bank the program loads with its application
// document is loaded here from that data, as the start-up does when the
// data is there. The calls of each frame are trace lines, but for the
// volume and the place a playing event is held at each frame.
#include "KivBase/Math/Vector.h"
#include "Testing/FixtureSoundBank.h"

#include <cstdint>

namespace Kiv::Testing {

class ScenarioTrace;

class StageSounds {
public:
    // The listener stands 10 above `below`, looking down.
    explicit StageSounds(const Kiv::Math::Vector3& below = {0.0f, 0.0f, 0.0f});
    ~StageSounds();
    StageSounds(const StageSounds&) = delete;
    StageSounds& operator=(const StageSounds&) = delete;

    // Advances the layer by one frame of `seconds` and prints its calls;
    // nothing while no StageSounds lives or without a sound system.
    static void update(ScenarioTrace& trace, float seconds);
    // The same, each call's line led by the frame's number.
    static void update(ScenarioTrace& trace, float seconds, uint32_t frame);

private:
    static void updateAndPrint(ScenarioTrace& trace, float seconds, const char* lead);

    LayerMixClock mClock;
    uint16_t mBank;
    static inline StageSounds* spCurrent = nullptr;
};

} // namespace Kiv::Testing
