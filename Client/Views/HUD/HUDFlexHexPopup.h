#pragma once
// The run-choice popup; a press goes to its callback.
#include "Client/Views/HUD/HUDWidget.h"

#include <cstdint>

namespace Kiv::Solvane {

class HUDFlexHexPopup : public HUDWidget {
public:
    using PressCallback = void (*)(void* owner);

    HUDFlexHexPopup() : HUDWidget(0xFFC040C0u, 400, 120) {}

    void setPressCallback(void* owner, PressCallback callback)
    {
        mpPressOwner = owner;
        mpPressCallback = callback;
    }
    void press()
    {
        if (mpPressCallback)
            mpPressCallback(mpPressOwner);
    }
    void tick() { ++mTicks; }

    void* mpPressOwner = nullptr;
    PressCallback mpPressCallback = nullptr;
    uint32_t mTicks = 0;
};

} // namespace Kiv::Solvane
