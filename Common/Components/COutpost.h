#pragma once
// An outpost of a level.
#include "KivBase/Components/Component.h"
#include <cstdint>

namespace Kiv::Solvane {

class COutpost : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    const void* mpDefinition = nullptr;
    const void* mpLinks = nullptr;
};

} // namespace Kiv::Solvane
