#pragma once
// The player's ability controller, reduced to the step that starts an
// ability: it builds the play from the caster and its target and executes it.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class PlayerAbilityController {
public:
    // The buff that holds a hero while a chapter waits for other players.
    static constexpr uint32_t kTrapperBuff = 0x08c414fb; // "Buff_RogueChapter_Trapper"

    // Plays the ability at the target actor and the position (at the
    // position alone when the target handle yields no actor). A networked
    // peer that is not the host names the caster as the source; otherwise
    // the play is marked as issued here. True when the ability started. A
    // dead caster or one held by the trapper buff starts nothing and sends
    // nothing.
    bool playAbility(const WeakHandle& caster, const WeakHandle& target, int32_t abilityId,
                     const Kiv::Math::Vector3& position, uint8_t positionFlag, uint8_t extraFlag);
};

} // namespace Kiv::Gameplay
