#include "Common/Components/CDidoStrategy.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CDidoStrategy::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

CDidoStrategy::CDidoStrategy()
    : mbLive(1)
{
}

} // namespace Kiv::Solvane
