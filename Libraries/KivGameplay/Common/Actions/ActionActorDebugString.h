#pragma once
// Shows a text over an actor for some seconds: MsgShowDebugString (text,
// seconds) to the actor's direct children. Replicated, while the actor
// lives, as "PktActorDebugString".
#include "KivBase/Strings/String.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionActorDebugString : public GameplayAction {
public:
    static constexpr uint32_t kMsgShowDebugString = 0x8f820a3e; // (const char* text, double seconds)

    // A null text is the empty text.
    ActionActorDebugString(ActorReference actor, const char* text, float seconds)
        : mActor(actor), mText(text ? text : ""), mSeconds(seconds)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    Kiv::Base::String mText;
    float mSeconds;
};

} // namespace Kiv::Gameplay
