#pragma once
// The running game mode: the world's one CGameMode holds the "GameMode"
// design record the mode was started with. The design queries read the
// record through it; without a record every field reads 0. Its instance
// carries a world id.
#include "Common/Models/GameModeDefinition.h"
#include "KivBase/Components/NetComponent.h"

#include <cstdint>

namespace Kiv::Solvane {

class CGameMode : public Kiv::Gameplay::NetComponent {
public:
    static uint32_t sTypeIndex;

    GameModeDefinition mMode;
};

} // namespace Kiv::Solvane
