#pragma once
// A flyout text over an actor: a number or label that floats up, shown in
// order with the gameplay. The apply raises "gameEvent_onShowFlyoutText"
// (CActor* actor, int32_t kind, int32_t value) for the presentation. An
// owner-only flyout shows only where a local player controls the actor and
// goes only to the peer that controls it. Replicated as "PktShowFlyoutText".
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

constexpr uint32_t kEventOnShowFlyoutText = 0x844cfbce;
static_assert(kEventOnShowFlyoutText == Kiv::Base::hashFnv1a("gameEvent_onShowFlyoutText"));

class ActionShowFlyoutText : public GameplayAction {
public:
    ActionShowFlyoutText(ActorReference actor, int32_t value, uint8_t kind, bool ownerOnly)
        : mpActor(actor), mFlyoutValue(value), mFlyoutKind(kind), mbOwnerOnly(ownerOnly ? 1 : 0)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    int32_t mFlyoutValue;
    uint8_t mFlyoutKind;
    uint8_t mbOwnerOnly;
};

} // namespace Kiv::Gameplay
