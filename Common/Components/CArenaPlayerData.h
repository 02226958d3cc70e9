#pragma once
// A player's replicated arena record: a text and a number. Nothing in the
// game reads or writes them after creation yet.
#include "KivBase/Components/NetComponent.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class CArenaPlayerData : public Kiv::Gameplay::NetComponent {
public:
    static uint32_t sTypeIndex;

    std::string mText;
    uint32_t mValue = 0;
};

} // namespace Kiv::Solvane
