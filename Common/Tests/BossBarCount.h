#pragma once
// Counts the boss bars the world shows, as the actions that set them up or
// close them are applied, for as long as it stands.
#include "Common/Actions/SessionActions.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"

namespace Kiv::Solvane::Testing {

struct BarCount : Kiv::Gameplay::ActionDispatchObserver {
    BarCount() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~BarCount() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    BarCount(const BarCount&) = delete;
    BarCount& operator=(const BarCount&) = delete;
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        mCount += dynamic_cast<const ActionHUDBossHealth*>(&action) ? 1 : 0;
    }
    int mCount = 0;
};

} // namespace Kiv::Solvane::Testing
