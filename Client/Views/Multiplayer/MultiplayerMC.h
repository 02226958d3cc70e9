#pragma once
// The multiplayer lobby in its least form: a flat view. Frame thread only.
#include "Client/Views/Screens/FlatScreenMC.h"

namespace Kiv::Solvane {

class MultiplayerMC : public FlatScreenMC {
public:
    static constexpr uint32_t kColour = 0xff3a6a7au;

    MultiplayerMC() : FlatScreenMC(kColour, nullptr) {}
};

} // namespace Kiv::Solvane
