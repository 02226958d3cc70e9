#pragma once
// Closes the game on every peer: raises "gameEvent_onCloseGame" (no
// arguments). Replicated as "PktCloseGame".
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionCloseGame : public GameplayAction {
public:
    static constexpr uint32_t kEventOnCloseGame = 0x0ad707af;

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;
};

} // namespace Kiv::Gameplay
