#pragma once
// The game's game-mode record, as far as this layer names it: the level
// logic it starts, its outposts and spawn camps, and its movement profile.
// Lists are null-terminated arrays of pointers. The game's data model grows
// the record and its registration for reflection.
#include <cstdint>

namespace Kiv::Solvane {

// A placed entry of an outpost or spawn-camp list.
struct GameModeEntry {
    const char* mpName;
    const char* mpLocatorName;
    uint32_t mTeam;
};

struct GameModeDefinition {
    static constexpr uint32_t kLevelLogicLists = 3;

    const char* const* mppLevelLogicNames[kLevelLogicLists];
    const GameModeEntry* const* mppOutposts;
    const GameModeEntry* const* mppSpawnCamps[2];
    const char* mpMovementProfile;
};

} // namespace Kiv::Solvane
