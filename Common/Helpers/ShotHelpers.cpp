#include "Common/Helpers/ShotHelpers.h"

#include "Common/Helpers/DesignHelpers.h"

namespace Kiv::Solvane::ShotHelpers {

bool allyDamageEnabled()
{
    const int32_t* value = LevelVariables::findInt(LevelVariables::kMirefangFlagVariable);
    return !value || *value == 0;
}

} // namespace Kiv::Solvane::ShotHelpers
