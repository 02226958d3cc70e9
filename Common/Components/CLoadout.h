#pragma once
// A player's loadout. Its state and callbacks come with the rules
// that use it; until then it holds only its type index.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CLoadout : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
};

} // namespace Kiv::Solvane
