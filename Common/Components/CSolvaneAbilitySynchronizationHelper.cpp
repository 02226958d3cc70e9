#include "Common/Components/CSolvaneAbilitySynchronizationHelper.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CSolvaneAbilitySynchronizationHelper::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

} // namespace Kiv::Solvane
