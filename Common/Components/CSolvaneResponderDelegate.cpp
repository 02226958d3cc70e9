#include "Common/Components/CSolvaneResponderDelegate.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CSolvaneResponderDelegate::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

} // namespace Kiv::Solvane
