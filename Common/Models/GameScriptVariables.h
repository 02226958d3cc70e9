#pragma once
// The game's registered script variables: the level variables whose changes
// replicate from the server. registerScriptVariables registers them once
// when the game module starts.
#include <cstdint>

namespace Kiv::Solvane {

struct GameScriptVariable {
    const char* mpName;
    uint8_t mType; // a ScriptVariables type
};

// The game's variables in registration order.
const GameScriptVariable* gameScriptVariables(uint32_t* outCount);

// Registers every variable of the game with replication flag 1 (from the
// server). A debug build asserts that no name is registered twice.
void registerScriptVariables();

} // namespace Kiv::Solvane
