#pragma once
// The client's presentation of the level, a child of the CLevel: the
// presentation components (the weather among them) sit in its subtree.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Solvane {

class CLevelRep : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
};

// Registers the client's level presentation components: CLevelRep and
// CWeather with its weather message.
void registerClientComponents(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
