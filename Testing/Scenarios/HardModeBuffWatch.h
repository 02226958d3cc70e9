#pragma once
// The hard-mode buffs of a run's bosses and mini-bosses, looked at after
// each world frame: one trace line, led by the world time, each time an
// actor gains or loses one of them, with the actor's definition and health.
#include <cstdint>
#include <map>

namespace Kiv::Testing {

class ScenarioTrace;

class HardModeBuffWatch {
public:
    explicit HardModeBuffWatch(ScenarioTrace& trace) : mTrace(trace) {}
    void frame();

private:
    ScenarioTrace& mTrace;
    std::map<uint64_t, uint32_t> mCarried; // by world id, one bit per watched buff
};

} // namespace Kiv::Testing
