#pragma once
// The game's delegate of an actor's responder: it adds no criteria of its
// own to the responder's queries and gives them a zero extra value. The
// rest of its state and callbacks come with the rules that use it.
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/Components/CResponder.h"

#include <cstdint>

namespace Kiv::Solvane {

class CSolvaneResponderDelegate : public Kiv::Gameplay::Component, public Kiv::Gameplay::ResponderDelegate {
public:
    static uint32_t sTypeIndex;

    uint64_t addCriteria(Kiv::Gameplay::CResponder& responder, Kiv::Gameplay::ResponseFactSet& criteria,
                         const Kiv::Gameplay::ResponseCompletion& completion) override;
};

} // namespace Kiv::Solvane
