#pragma once
// The game's delegate of an actor's responder.
#include "KivBase/Components/Component.h"
#include <cstdint>

namespace Kiv::Solvane {

class CSolvaneResponderDelegate : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    const void* mpFacts = nullptr;
};

} // namespace Kiv::Solvane
