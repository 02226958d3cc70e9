#include "KivGameplay/Common/Components/CLevel.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CLevel::sTypeIndex = kNoTypeIndex;

} // namespace Kiv::Gameplay
