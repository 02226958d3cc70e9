#pragma once
// The running game mode: the definition of the mode being played ("GameMode"
// design record), for everybody who needs it. Its callbacks come with the
// rules that use it.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CGameMode : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // The "GameMode" record in a definition pool; null until one is given.
    const void* mpDefinition = nullptr;
};

} // namespace Kiv::Solvane
