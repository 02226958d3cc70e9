#pragma once
// The end of an arena run.
#include "Client/Views/Screens/EndScreenMC.h"

#include <cstdint>

namespace Kiv::Solvane {

class ArenaModeEndRunMC : public EndScreenMC {
public:
    static constexpr uint32_t kColour = 0xff8a2a2au;

    ArenaModeEndRunMC() : EndScreenMC(kColour) {}
};

} // namespace Kiv::Solvane
