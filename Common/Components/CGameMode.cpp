/*
 * Defines the type index of CGameMode, which starts as kNoTypeIndex.
 */
#include "Common/Components/CGameMode.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CGameMode::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

} // namespace Kiv::Solvane
