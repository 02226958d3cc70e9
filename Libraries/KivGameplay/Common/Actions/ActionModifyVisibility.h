#pragma once
// Tells the observing actor's children what it now sees of another actor
// (MsgModifyVisibility with the seen actor and the value). A missing actor
// is logged (Error) and nothing is applied. Replicated as
// "PktModifyVisibility" to the one peer whose actor observes; an observer
// no peer controls (a monster) sends nothing.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionModifyVisibility : public GameplayAction {
public:
    static constexpr uint32_t kMsgModifyVisibility = 0x4afa074c;

    // Keeps the low byte of the value.
    ActionModifyVisibility(ActorReference fromActor, ActorReference toActor, int32_t visibility)
        : mpFromActor(fromActor), mpToActor(toActor), mVisibility(static_cast<uint8_t>(visibility))
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpFromActor;
    ActorReference mpToActor;
    uint8_t mVisibility;
};

} // namespace Kiv::Gameplay
