#pragma once
// A bot's personality: the design record that drives its choices. The
// reference goes with the component.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CBotPersonality : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    ~CBotPersonality() override { mpDefinition = nullptr; }

    const void* mpDefinition = nullptr;
};

} // namespace Kiv::Solvane
