#pragma once
// A boss's health bar; it shows while its boss lives.
#include "Client/Views/HUD/HUDWidget.h"

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class HUDBossHealthBar : public HUDWidget {
public:
    HUDBossHealthBar() : HUDWidget(0xFF2020E0u, 600, 40) {}

    void setBoss(Kiv::Gameplay::CActor* boss) { mpBoss = boss; }
    void clear() { mpBoss = nullptr; }
    bool hasLiveBoss() const { return mpBoss != nullptr; }
    void tick() { ++mTicks; }

    Kiv::Gameplay::CActor* mpBoss = nullptr;
    uint32_t mTicks = 0;
};

} // namespace Kiv::Solvane
