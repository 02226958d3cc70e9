#pragma once
// Two "SolarRing" ring images where the finger rests; inactive until the
// HUD's owner turns it on.
#include "Client/Views/HUD/HUDWidget.h"

namespace Kiv::Solvane {

class TouchRingIndicator : public HUDWidget {
public:
    static constexpr const char* kAtlas = "build://HudImages.atlas";
    static constexpr const char* kRingImage = "SolarRing";
    static constexpr int kRings = 2;

    TouchRingIndicator() : HUDWidget(0x8040E0FFu, 128, 128) {}
};

} // namespace Kiv::Solvane
