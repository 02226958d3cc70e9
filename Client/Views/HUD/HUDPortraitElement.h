#pragma once
// A player's portrait in the touch layout.
#include "Client/Views/HUD/HUDPortraitBase.h"

namespace Kiv::Solvane {

class HUDPortraitElement : public HUDPortraitBase {
public:
    HUDPortraitElement() : HUDPortraitBase(0xFF3080F0u) {}
};

} // namespace Kiv::Solvane
