#include "Common/Components/CArenaManager.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CArenaManager::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

CArenaManager::~CArenaManager() = default;

} // namespace Kiv::Solvane
