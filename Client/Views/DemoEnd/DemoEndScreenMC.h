#pragma once
// The demo's last screen.
#include "Client/Views/Screens/EndScreenMC.h"

#include <cstdint>

namespace Kiv::Solvane {

class DemoEndScreenMC : public EndScreenMC {
public:
    static constexpr uint32_t kColour = 0xff4a4a4au;

    DemoEndScreenMC() : EndScreenMC(kColour) {}
};

} // namespace Kiv::Solvane
