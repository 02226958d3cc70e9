#pragma once
// The end of a won run.
#include "Client/Views/Screens/EndScreenMC.h"

#include <cstdint>

namespace Kiv::Solvane {

class EndRunVictoryMC : public EndScreenMC {
public:
    static constexpr uint32_t kColour = 0xff2a8a4au;

    EndRunVictoryMC() : EndScreenMC(kColour) {}
};

} // namespace Kiv::Solvane
