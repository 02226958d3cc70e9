#pragma once
// The predicted movement of the local player's actor while a request
// travels to the simulating peer: a movement state of its own and the time
// left before the prediction gives up. A child of the predictive movement
// controller, which drives it.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Movement/MovementState.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CPredictiveMovement : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    MovementState mState;
    float mTimeout = -1.0f;
};

} // namespace Kiv::Gameplay
