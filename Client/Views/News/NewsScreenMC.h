#pragma once
// The news screen in its least form: a flat view. Frame thread only.
#include "Client/Views/Screens/FlatScreenMC.h"

namespace Kiv::Solvane {

class NewsScreenMC : public FlatScreenMC {
public:
    static constexpr uint32_t kColour = 0xff5a7a4au;

    NewsScreenMC() : FlatScreenMC(kColour, nullptr) {}
};

} // namespace Kiv::Solvane
