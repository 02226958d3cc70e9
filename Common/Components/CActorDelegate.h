#pragma once
// The game's part of an actor and the game's delegate of the interaction
// manager. Initialising them marks them ready; what they hold belongs to
// the game's rules.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CActorDelegate : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    void initialise() { mbInitialised = 1; }

    uint8_t mbInitialised = 0;
};

class CSolvaneInteractionManagerDelegate : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    void initialise() { mbInitialised = 1; }

    uint8_t mbInitialised = 0;
};

} // namespace Kiv::Solvane
