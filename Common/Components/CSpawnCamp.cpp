#include "Common/Components/CSpawnCamp.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CSpawnCamp::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

CSpawnCamp::CSpawnCamp()
    : mPosition(Kiv::Math::Vector3::kZero)
    , mTargetPosition(Kiv::Math::Vector3::kZero)
{
}

} // namespace Kiv::Solvane
