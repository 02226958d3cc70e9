/*
 * Subscribes itself to the global event bus when built and appends the mode named by each switch
 * event to mModes, until its destructor unsubscribes it.
 */
#pragma once
// The game-mode switches asked for while it lives, in order.
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"

#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

class SwitchListener {
public:
    SwitchListener()
    {
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::ActionSwitchGameMode::kEventOnSwitchMode, &onSwitch);
    }
    ~SwitchListener() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    // The bus knows the listener by its address, so a copy would hear nothing.
    SwitchListener(const SwitchListener&) = delete;
    SwitchListener& operator=(const SwitchListener&) = delete;

    std::vector<std::string> mModes;

private:
    static void onSwitch(void* self, const char* mode) { static_cast<SwitchListener*>(self)->mModes.push_back(mode); }
};

} // namespace Kiv::Solvane::Testing
