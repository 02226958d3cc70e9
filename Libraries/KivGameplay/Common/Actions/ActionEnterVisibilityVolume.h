#pragma once
// Tells every component below an actor that it entered a visibility volume
// (message without arguments). Replicated, while the actor lives, as
// "PktEnterVisibilityVolume".
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionEnterVisibilityVolume : public GameplayAction {
public:
    static constexpr uint32_t kMessage = 0x7a1f097c; // MsgEnterVisibilityVolume

    explicit ActionEnterVisibilityVolume(ActorReference actor) : mActor(actor) {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

} // namespace Kiv::Gameplay
