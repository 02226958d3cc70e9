#include "Common/Components/CSpawnCamp.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CSpawnCamp::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

} // namespace Kiv::Solvane
