#include "Client/Models/PlayModes.h"

namespace Kiv::Solvane::GameModeHelpers {

const PlayModeDefinition& modeDefinition(uint32_t)
{
    static const PlayModeDefinition sDefault{0, kDefaultModeLevel, false};
    return sDefault;
}

} // namespace Kiv::Solvane::GameModeHelpers
