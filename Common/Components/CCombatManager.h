#pragma once
// The level's combat manager; the rules that drive it come with combat.
#include "KivBase/Components/Component.h"
#include <cstdint>

namespace Kiv::Solvane {

class CCombatManager : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    CCombatManager();

    uint32_t mActiveEncounters = 0;
    uint8_t mbLive = 0;
};

} // namespace Kiv::Solvane
