#pragma once
// The local player's movement controller, reduced to what the ability aim
// reads of it: whether the previous frame had directional input, and that
// input turned onto the ground.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class PlayerMovementController {
public:
    bool hadInputLastFrame() const { return mbInputLastFrame != 0; }
    // Not normalised.
    Kiv::Math::Vector3 getWorldInputDirection() const { return mWorldInputDirection; }

    uint8_t mbInputLastFrame = 0;
    Kiv::Math::Vector3 mWorldInputDirection = Kiv::Math::Vector3::kZero;
};

} // namespace Kiv::Gameplay
