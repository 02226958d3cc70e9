#pragma once
// The attributes of the match's fighters: the game's attribute layout with
// health and maximum health 100, room for a barrier of 1000 and a vision
// range of 12.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CAttributeSet;
}

namespace Kiv::Testing {

// Gives the actor the game's attributes (adding a set when it has none)
// with the fighter's starting values; null when the pool is full.
Kiv::Gameplay::CAttributeSet* equipFighter(Kiv::Gameplay::CActor* actor);

} // namespace Kiv::Testing
