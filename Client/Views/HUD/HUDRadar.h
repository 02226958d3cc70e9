#pragma once
// The HUD's minimap. This form keeps the world view it reads and counts its
// updates.
#include "Client/Views/HUD/HUDWidget.h"

namespace Kiv::Gameplay {
class GameWorldView;
}

namespace Kiv::Solvane {

class HUDRadar : public HUDWidget {
public:
    HUDRadar() : HUDWidget(0x80604020u, 256, 256) {}

    void setGameWorldView(Kiv::Gameplay::GameWorldView* view) { mpWorldView = view; }
    void tick(float dt)
    {
        ++mTicks;
        mLastDt = dt;
    }

    Kiv::Gameplay::GameWorldView* mpWorldView = nullptr;
    uint32_t mTicks = 0;
    float mLastDt = 0.0f;
};

} // namespace Kiv::Solvane
