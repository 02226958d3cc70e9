#pragma once
// AB_Teleport: executes a teleport for every live actor of the record's
// target set: to the level locator named (or the position provider's point,
// or where the actor stands), facing the direction provider's way (or +x),
// at the height of navigation mesh slot 0 there.
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"

namespace Kiv::Gameplay {

class AB_Teleport : public TimelineElement {
public:
    explicit AB_Teleport(const TeleportParams& params) : mParams(params) {}

    void update(TimelineContext& context) override;

    TeleportParams mParams;
};

} // namespace Kiv::Gameplay
