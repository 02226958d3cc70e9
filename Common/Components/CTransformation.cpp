#include "Common/Components/CTransformation.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Time/Clock.h"

namespace Kiv::Solvane {

uint32_t CTransformation::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

CTransformation::CTransformation()
{
    Kiv::Base::highResTicks(mStartTicks);
    mChangeTicks = mStartTicks;
}

} // namespace Kiv::Solvane
