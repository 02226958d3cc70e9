#pragma once
// The reminder of pending upgrades and artifacts: a remind marks its type
// pending and shows the widget, a clear drops the type and hides it.
#include "Client/Views/HUD/HUDWidget.h"

#include <cstdint>

namespace Kiv::Solvane {

class HUDPlayerReminder : public HUDWidget {
public:
    // Combat upgrade, fortune upgrade, artifacts.
    static constexpr uint32_t kTypes = 3;

    HUDPlayerReminder() : HUDWidget(0xFFE0A040u, 500, 80) {}

    void remind(uint32_t type)
    {
        if (type < kTypes)
            mbPending[type] = true;
        setShown(true);
    }
    void clear(uint32_t type)
    {
        if (type < kTypes)
            mbPending[type] = false;
        setShown(false);
    }

    bool mbPending[kTypes] = {};
};

} // namespace Kiv::Solvane
