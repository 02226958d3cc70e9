#pragma once
// The strategy of the boss Dido; its behaviour comes with the boss.
#include "KivBase/Components/Component.h"
#include <cstdint>

namespace Kiv::Solvane {

class CDidoStrategy : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    CDidoStrategy();

    uint32_t mPhase = 0;
    uint8_t mbLive = 0;
};

} // namespace Kiv::Solvane
