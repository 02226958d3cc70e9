#pragma once
// Announces a ready hero: MsgHeroReady to the actor and its subtree, then
// "gameEvent_onHeroReady". Replicated as "PktHeroReady".
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

namespace Kiv::Gameplay {

class ActionHeroReady : public GameplayAction {
public:
    explicit ActionHeroReady(ActorReference actor) : mActor(actor) {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
};

} // namespace Kiv::Gameplay
