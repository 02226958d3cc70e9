/*
 * Defines the type index of COwner, which starts as kNoTypeIndex.
 */
#include "KivGameplay/Common/Components/COwner.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t COwner::sTypeIndex = kNoTypeIndex;

} // namespace Kiv::Gameplay
