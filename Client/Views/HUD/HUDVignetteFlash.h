#pragma once
// The damage flash over the whole screen; this form only draws its colour.
#include "Client/Views/HUD/HUDWidget.h"

namespace Kiv::Solvane {

class HUDVignetteFlash : public HUDWidget {
public:
    HUDVignetteFlash() : HUDWidget(0x000000FFu, 16, 16) {}
};

} // namespace Kiv::Solvane
