#pragma once
// The node of a virtual joystick: the area the thumb is tracked in.
#include "Client/Views/HUD/HUDWidget.h"

namespace Kiv::Solvane {

class VirtualJoystickVC : public HUDWidget {
public:
    VirtualJoystickVC() : HUDWidget(0x60FFFFFFu, 350, 350) {}
};

} // namespace Kiv::Solvane
