#pragma once
// A transformation of an actor (another body for a while); the visibility
// rule of transformed actors looks for it.
#include "KivBase/Components/Component.h"
#include <cstdint>

namespace Kiv::Solvane {

class CTransformation : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    CTransformation();

    const void* mpDefinition = nullptr;
    uint64_t mStartTicks = 0;
    uint64_t mChangeTicks = 0;
    uint32_t mState = 0;
    const void* mpPrevious = nullptr;
};

} // namespace Kiv::Solvane
