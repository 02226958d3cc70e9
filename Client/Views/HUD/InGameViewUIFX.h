#pragma once
// The actor-effects layer (damage and flyout numbers) over the world view;
// it follows the world view's tracked actor.
#include "Client/Views/HUD/HUDWidget.h"

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class InGameViewUIFX : public HUDWidget {
public:
    InGameViewUIFX() : HUDWidget(0x20FFFFFFu, 16, 16) {}

    void setTrackedActor(Kiv::Gameplay::CActor* actor) { mpTracked = actor; }

    Kiv::Gameplay::CActor* mpTracked = nullptr;
};

} // namespace Kiv::Solvane
