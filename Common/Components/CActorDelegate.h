#pragma once
// The game's part of an actor. Initialising it marks it ready; what it
// holds belongs to the game's rules.
#include "Common/Components/GameComponentLifecycle.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Hash/HashRegistry.h"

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

} // namespace Kiv::Solvane
