/*
 * Installs itself as the action queue's dispatch observer when constructed, copies each
 * ActionApplyBuff it is told about into mApplies and empties the observer slot when destroyed.
 */
#pragma once
// The apply-buff actions the action queue applies while the object lives, in
// order.
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"

#include <vector>

namespace Kiv::Solvane::Testing {

class AppliedBuffs : public Kiv::Gameplay::ActionDispatchObserver {
public:
    AppliedBuffs() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~AppliedBuffs() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    // A copy would empty the observer slot in its own destructor while the first object still
    // relies on it.
    AppliedBuffs(const AppliedBuffs&) = delete;
    AppliedBuffs& operator=(const AppliedBuffs&) = delete;

    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        if (const auto* apply = dynamic_cast<const Kiv::Gameplay::ActionApplyBuff*>(&action))
            mApplies.push_back(*apply);
    }

    std::vector<Kiv::Gameplay::ActionApplyBuff> mApplies;
};

} // namespace Kiv::Solvane::Testing
