#include "Common/Components/CHeroAccessory.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CHeroAccessory::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

} // namespace Kiv::Solvane
