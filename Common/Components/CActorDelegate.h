#pragma once
// The game's part of an actor and the game's delegate of the interaction
// manager. Initialising them marks them ready; what they hold belongs to
// the game's rules.
#include "Common/Components/GameComponentLifecycle.h"
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CActorDelegate : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    void initialise() { mbInitialised = 1; }

    uint8_t mbInitialised = 0;
    uint32_t mSpawnCount = 0;
    uint32_t mDeathCount = 0;
};

// The interaction table maps an actor name's hash to a list of design-record
// indexes; it starts empty and is released with the delegate.
class CSolvaneInteractionManagerDelegate : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    void initialise() { mbInitialised = 1; }

    IntListTable mInteractions;
    uint8_t mbInitialised = 0;
};

} // namespace Kiv::Solvane
