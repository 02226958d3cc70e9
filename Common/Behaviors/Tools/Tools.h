#pragma once
// The tools unit's builders beyond the markers and the empty tool.
#include "KivGameplay/Common/Abilities/Timeline.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CBuff;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Tools {

// The element that voices the use of an ability: it sends the ability to
// every component below the owner actor.
constexpr uint32_t kNotifyAbilityUsed = 0xa26a612d;
void appendNotifyAbilityUsed(Kiv::Gameplay::Timeline& list);

void buildShuriken(Kiv::Gameplay::CAbility* ability);
void buildBarrier(Kiv::Gameplay::CAbility* ability);
void buildBarrierPayload(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::Tools
