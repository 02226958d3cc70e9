#include "Common/Components/CSpawnCampMinion.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CSpawnCampMinion::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

CSpawnCampMinion::CSpawnCampMinion()
    : mPost(Kiv::Math::Vector3::kZero)
    , mDirection(Kiv::Math::Vector3::kUnitX)
{
}

} // namespace Kiv::Solvane
