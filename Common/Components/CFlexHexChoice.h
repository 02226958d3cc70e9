#pragma once
// A flex or hex choice offered to a player (replicated).
#include "KivBase/Components/NetComponent.h"
#include <cstdint>

namespace Kiv::Solvane {

class CFlexHexChoice : public Kiv::Gameplay::NetComponent {
public:
    static uint32_t sTypeIndex;

    const void* mpChoice = nullptr;
    const void* mpOwner = nullptr;
    uint16_t mPicked = 0;
    uint8_t mbOpen = 1;
};

} // namespace Kiv::Solvane
