#include "Common/Components/COutpost.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t COutpost::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

} // namespace Kiv::Solvane
