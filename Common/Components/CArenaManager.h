#pragma once
// The arena's manager: its stage state and current chapter map. Its state and callbacks come with the rules
// that use it; until then it holds only its type index.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CArenaManager : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
};

} // namespace Kiv::Solvane
