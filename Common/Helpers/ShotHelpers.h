#pragma once
// What the boss content asks of the level when it builds its hits.
#include <cstdint>

namespace Kiv::Gameplay {
class CShot;
}

namespace Kiv::Solvane::ShotHelpers {

// Whether a boss's hits also hurt his own team: true unless the level's
// ally-damage switch (the swamp encounter's LevelVariables::
// kMirefangFlagVariable) holds a value other than 0; true without a level
// or without the switch.
bool allyDamageEnabled();

// The owner's attack attributes 24, 26, 28 and 29 (the first value of each)
// copied into the shot's variables, each under its attribute index, so the
// shot's hits keep the owner's values of the moment it was fired. Nothing
// without a shot or an owner.
constexpr uint32_t kSnapshotAttributes[4] = {24, 26, 28, 29};
void snapshotOwnerAttributes(Kiv::Gameplay::CShot* shot);

} // namespace Kiv::Solvane::ShotHelpers
