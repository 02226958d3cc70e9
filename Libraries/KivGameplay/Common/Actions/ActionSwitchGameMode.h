#pragma once
// Switches the session to another game mode: raises "gameEvent_onSwitchMode"
// with the mode's name. Replicated as "PktSwitchGameMode" (the name in a
// 64-byte field).
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionSwitchGameMode : public GameplayAction {
public:
    static constexpr uint32_t kEventOnSwitchMode = 0x0138bd00;
    static constexpr uint32_t kNameSize = 64;

    // Keeps at most 63 characters of the name (null: empty).
    explicit ActionSwitchGameMode(const char* modeName);

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    char mModeName[kNameSize];
};

} // namespace Kiv::Gameplay
