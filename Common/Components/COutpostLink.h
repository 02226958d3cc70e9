#pragma once
// The link from a capture point to the outpost it was placed for.
#include "KivBase/Components/Component.h"
#include <cstdint>

namespace Kiv::Solvane {

class COutpost;

class COutpostLink : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    COutpost* mpOutpost = nullptr;
};

} // namespace Kiv::Solvane
