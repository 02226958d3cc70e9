#pragma once
// A player's data in the arena (replicated); its rules come with the arena.
#include "KivBase/Components/NetComponent.h"
#include <cstdint>

namespace Kiv::Solvane {

class CArenaPlayerData : public Kiv::Gameplay::NetComponent {
public:
    static uint32_t sTypeIndex;

    uint32_t mValues[8] = {};
};

} // namespace Kiv::Solvane
