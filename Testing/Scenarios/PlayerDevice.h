#pragma once
// What the device of local player 0 does for its player, with the inputs
// and menu choices the device sends and nothing else: the hero walks onto
// the room's reward pickup, takes the first reward of its offer, walks to
// the nearest enemy and attacks it with its primary ability, and once the
// room lets the party leave walks into the nearest open portal. Call
// frame() once in each world frame, where the online session would send;
// the device writes what it chooses into the trace.
#include <cstdint>

namespace Kiv::Solvane {
struct RewardsNotice;
}

namespace Kiv::Testing {

class ScenarioTrace;

class PlayerDevice {
public:
    // The world flags of an actor a human or a bot plays.
    static constexpr uint64_t kHumanFlag = 0x40000;
    static constexpr uint64_t kBotFlag = 0x80000;

    explicit PlayerDevice(ScenarioTrace& trace);
    ~PlayerDevice();
    PlayerDevice(const PlayerDevice&) = delete;
    PlayerDevice& operator=(const PlayerDevice&) = delete;

    void frame();

private:
    static void onRewards(void* self, const Kiv::Solvane::RewardsNotice* notice);

    ScenarioTrace& mTrace;
    const void* mpLastGoal = nullptr;
    const char mExitMark = 0;
    uint32_t mOffer = 0;
    // The first power the offer's power choice holds, picked once the
    // reward that opens it is taken.
    uint32_t mPowerChoice = 0;
    int mAttackFrames = 0;
};

} // namespace Kiv::Testing
