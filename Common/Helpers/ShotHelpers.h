#pragma once
// What the boss content asks of the level when it builds its hits.
namespace Kiv::Solvane::ShotHelpers {

// Whether a boss's hits also hurt his own team: true unless the level's
// ally-damage switch (the swamp encounter's LevelVariables::
// kMirefangFlagVariable) holds a value other than 0; true without a level
// or without the switch.
bool allyDamageEnabled();

} // namespace Kiv::Solvane::ShotHelpers
