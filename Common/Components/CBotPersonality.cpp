/*
 * Gives the personality component's type index its definition, starting at kNoTypeIndex.
 */
#include "Common/Components/CBotPersonality.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CBotPersonality::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

} // namespace Kiv::Solvane
