#pragma once
// A link between two outposts.
#include "KivBase/Components/Component.h"
#include <cstdint>

namespace Kiv::Solvane {

class COutpostLink : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

};

} // namespace Kiv::Solvane
