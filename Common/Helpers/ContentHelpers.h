#pragma once
// Small rules content callbacks share: the colour of the team ring, whether
// this device's player is the player the game keeps, and a tuning value by
// the grade (stacks) of a buff.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane {

// Colour callback: the own-team ring colour when the bearer's team equals
// the team of the local player's actor and that team is set (not 255); the
// other-team colour otherwise (also without a local actor).
Kiv::Gameplay::ValueWord teamRingColour(Kiv::Gameplay::EvalContext& context);

// True when the kept player id (the host slot's text) is not empty and is
// the local player's id.
bool isKeptPlayer();

namespace Tuning {
// Word 17, 18 or 19 (as a float) of the design row under the key in
// definition pool 0, by the bearer's stacks of the buff (1, 2 or 3); 0 for
// other stacks, no bearer or no row.
float floatByGrade(Kiv::Gameplay::EvalContext& context, uint32_t entryKey, uint32_t buffHash);
} // namespace Tuning

} // namespace Kiv::Solvane
