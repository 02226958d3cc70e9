#pragma once
// The game modes a play choice can start, by their ids (0 to 33): the level
// each one loads and whether it starts directly on that level, read from
// the mode the game-mode lookup finds. A mode without a level loads the
// chapter loader.
#include <cstdint>
#include <string>

namespace Kiv::Solvane::GameModeHelpers {

struct PlayModeDefinition {
    uint32_t mId = 0;
    std::string mLevelName;
    // The mode starts on its level without matchmaking or co-op set-up.
    bool mbDirectStart = false;
};

// The level of the default definition.
inline constexpr const char* kDefaultModeLevel = "*GameMode_Rogue_ChapterLoader*";

// The definition of the id, or the default one (the chapter loader, no
// direct start) for an id the design data does not hold.
PlayModeDefinition modeDefinition(uint32_t id);

} // namespace Kiv::Solvane::GameModeHelpers
