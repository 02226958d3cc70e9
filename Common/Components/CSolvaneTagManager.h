#pragma once
// The manager of the game's tags. Its state and callbacks come with the rules
// that use it; until then it holds only its type index.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CSolvaneTagManager : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
};

} // namespace Kiv::Solvane
