#include "Client/Models/PlayModes.h"

#include "Client/Models/GameModeLookup.h"

namespace Kiv::Solvane::GameModeHelpers {

PlayModeDefinition modeDefinition(uint32_t id)
{
    const DesignRecord mode = GameModeLookup::find(int32_t(id));
    const char* level = mode.readText(GameModeLayout::kLevelName);
    // No field of the mode asks for a direct start yet.
    return PlayModeDefinition{uint32_t(mode.readI32(GameModeLayout::kModeId)), level && *level ? level : kDefaultModeLevel,
                              false};
}

} // namespace Kiv::Solvane::GameModeHelpers
