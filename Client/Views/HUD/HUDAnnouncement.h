#pragma once
// The banner of announcement texts; the HUD only places it.
#include "Client/Views/HUD/HUDWidget.h"

namespace Kiv::Solvane {

class HUDAnnouncement : public HUDWidget {
public:
    HUDAnnouncement() : HUDWidget(0xFF80E0E0u, 800, 100) {}
};

} // namespace Kiv::Solvane
