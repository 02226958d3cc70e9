#pragma once
// The buffs the boss rooms' encounters give a run's bosses and mini-bosses
// (their hard-mode buffs; the final boss's phases and attunements), looked
// at after each world frame: one trace line, led by the world time, each
// time an actor gains or loses one of them, with the actor's definition and
// health.
#include <cstdint>
#include <map>

namespace Kiv::Testing {

class ScenarioTrace;

class EncounterBuffWatch {
public:
    explicit EncounterBuffWatch(ScenarioTrace& trace) : mTrace(trace) {}
    void frame();

private:
    ScenarioTrace& mTrace;
    std::map<uint64_t, uint32_t> mCarried; // by world id, one bit per watched buff
};

} // namespace Kiv::Testing
