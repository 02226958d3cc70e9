#pragma once
// The celebration after a match starts: raises
// "gameEvent_onPostMatchCelebration". Replicated as
// "PktPostMatchCelebration".
#include "KivGameplay/Common/Actions/GameplayAction.h"

namespace Kiv::Gameplay {

class ActionPostMatchCelebration : public GameplayAction {
public:
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;
};

} // namespace Kiv::Gameplay
