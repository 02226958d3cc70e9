#pragma once
// The attributes of the match's fighters: the combat attributes and those
// the game's damage code reads (flat reduction 9, reduction 10, bonus 11,
// power 12, armour 13 and 14, reduction 15, power 16), plus the vision
// range (17), in the layout "Fighter". While a MatchSchema lives it is the
// default attribute schema.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CAttributeSet;
}

namespace Kiv::Testing {

class MatchSchema {
public:
    MatchSchema();
    ~MatchSchema();
    MatchSchema(const MatchSchema&) = delete;
    MatchSchema& operator=(const MatchSchema&) = delete;
};

// Gives the actor a CAttributeSet over "Fighter" (or re-inits the one it
// has); null when the pool is full.
Kiv::Gameplay::CAttributeSet* equipFighter(Kiv::Gameplay::CActor* actor);

} // namespace Kiv::Testing
