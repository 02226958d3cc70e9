#include "Common/Components/CCombatManager.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CCombatManager::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

CCombatManager::CCombatManager()
    : mbLive(1)
{
}

} // namespace Kiv::Solvane
