#pragma once
// The game's delegate of an actor's responder. It adds no criteria of its
// own to the responder's queries and gives them a zero extra value. It
// learns the category of the power its actor just gained (a component
// message the buff prologue sends down the bearer's subtree), keeps it as a
// response fact and has the actor's responder raise the power-gained
// response.
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/Components/CResponder.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CResponseManager;
}

namespace Kiv::Solvane {

// Component message: a buff category (u32) reached the bearer's components.
constexpr uint32_t kMsgBuffCategory = 0x5b6d0813;
// The response concept of a gained power.
constexpr uint32_t kPowerUpGainedConcept = 0x60ebb057;

class CSolvaneResponderDelegate : public Kiv::Gameplay::Component, public Kiv::Gameplay::ResponderDelegate {
public:
    static uint32_t sTypeIndex;

    uint64_t addCriteria(Kiv::Gameplay::CResponder& responder, Kiv::Gameplay::ResponseFactSet& criteria,
                         const Kiv::Gameplay::ResponseCompletion& completion) override;

    // The message handler of kMsgBuffCategory (argument: the category as
    // u32): stores the fact, then the first CResponder of the delegate's
    // actor fires kPowerUpGainedConcept with ResponseFacts::collect.
    static void onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...);
    void onBuffCategory(uint32_t category);

    uint32_t mBuffCategory = 0;
    uint8_t mbHasBuffCategory = 0;

    const void* mpFacts = nullptr;
};

namespace ResponseFacts {
// The game's response-facts callback of response triggers: adds the facts of
// the current game state to the query. The game's facts arrive with the
// rules that own them; today it adds none.
void collect(void* user, Kiv::Gameplay::CResponseManager& manager, uint64_t extra);
} // namespace ResponseFacts

} // namespace Kiv::Solvane
