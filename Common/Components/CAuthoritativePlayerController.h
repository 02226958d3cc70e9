#pragma once
// The authority's controller of a player's input and aim.
#include "KivBase/Components/Component.h"
#include <cstdint>

namespace Kiv::Solvane {

class CAuthoritativePlayerController : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    uint32_t mInput[4] = {};
    int32_t mEnabled = 1;
    float mAimSmoothing = 0.3f;
};

} // namespace Kiv::Solvane
