#include "KivGameplay/Common/Components/CAttributeSet.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CAttributeSet::sTypeIndex = kNoTypeIndex;

} // namespace Kiv::Gameplay
