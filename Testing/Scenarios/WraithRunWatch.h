#pragma once
// What the astral wraiths of a run do, looked at after each world frame:
// each wraith as it appears (with its element markers), each of its attacks
// and teleports as it starts, each jump of more than 3 in one frame (where
// a teleport put it), and its end; and the wraiths' lingering effects as the
// run's other actors gain and lose them. One trace line each, led by the
// world time.
#include "KivBase/Math/Vector.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiv::Testing {

class ScenarioTrace;

class WraithRunWatch {
public:
    explicit WraithRunWatch(ScenarioTrace& trace) : mTrace(trace) {}
    void frame();

private:
    struct Wraith {
        Kiv::Math::Vector3 mAt;
        uint32_t mRunning = 0; // one bit per watched ability
        bool mbLive = true;
    };
    ScenarioTrace& mTrace;
    std::map<uint64_t, Wraith> mWraiths;
    std::map<uint64_t, uint32_t> mEffects; // one bit per lingering effect
};

} // namespace Kiv::Testing
