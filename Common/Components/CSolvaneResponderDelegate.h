#pragma once
// The game's delegate of an actor's responder. Its state and callbacks come with the rules
// that use it; until then it holds only its type index.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CSolvaneResponderDelegate : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
};

} // namespace Kiv::Solvane
