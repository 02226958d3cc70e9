#pragma once
// The level's tags of the game.
#include "KivBase/Components/Component.h"
#include <cstdint>

namespace Kiv::Solvane {

class CSolvaneTagManager : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    uint32_t mTags[8] = {};
    uint32_t mCount = 0;
};

} // namespace Kiv::Solvane
