/*
 * Gives the component's type index its single definition, starting at kNoTypeIndex.
 */
#include "Common/Components/CArenaPlayerData.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CArenaPlayerData::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

} // namespace Kiv::Solvane
