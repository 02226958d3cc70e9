#pragma once
// The game-mode switches asked for while the watch lives, in order (a null
// mode is not counted).
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

class ModeSwitchWatch {
public:
    ModeSwitchWatch()
    {
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::ActionSwitchGameMode::kEventOnSwitchMode, &onSwitch);
    }
    ~ModeSwitchWatch() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    ModeSwitchWatch(const ModeSwitchWatch&) = delete;
    ModeSwitchWatch& operator=(const ModeSwitchWatch&) = delete;

    // The first switch's mode; empty before one.
    const std::string& first() const { return mModes.empty() ? mNone : mModes.front(); }
    const std::vector<std::string>& modes() const { return mModes; }

private:
    static void onSwitch(void* self, const char* mode)
    {
        if (mode)
            static_cast<ModeSwitchWatch*>(self)->mModes.emplace_back(mode);
    }

    std::vector<std::string> mModes;
    const std::string mNone;
};

} // namespace Kiv::Testing
