#pragma once
// Tells an actor's children its uniform colour (MsgSetUniformColor with the
// three values as doubles). Replicated as "PktSetUniformColor" (three half
// floats: a component of 65,536 or more travels as infinity).
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionSetUniformColor : public GameplayAction {
public:
    static constexpr uint32_t kMsgSetUniformColor = 0x453606e9;

    ActionSetUniformColor(ActorReference actor, float red, float green, float blue)
        : mpActor(actor), mColor{red, green, blue}
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    float mColor[3];
};

} // namespace Kiv::Gameplay
