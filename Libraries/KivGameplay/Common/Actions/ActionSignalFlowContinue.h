#pragma once
// The client's flow may continue: raises gameEvent_onSignalFlowContinue.
// Replicated as the 2-byte packet 38 (the server side of the session
// answers it).
#include "KivGameplay/Common/Actions/GameplayAction.h"

namespace Kiv::Gameplay {

class ActionSignalFlowContinue : public GameplayAction {
public:
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;
};

} // namespace Kiv::Gameplay
