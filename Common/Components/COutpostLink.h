#pragma once
// A link between two outposts. Its state and callbacks come with the rules
// that use it; until then it holds only its type index.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class COutpostLink : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
};

} // namespace Kiv::Solvane
