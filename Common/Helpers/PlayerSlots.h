#pragma once
// The session's four player slots (SessionGlobals; slot 0 is the host's
// player) as the session actions and the client session delegates use
// them. Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane::PlayerSlots {

// The slot's actor; a stale handle is cleared and gives null, as does a
// slot past the last.
Kiv::Gameplay::CActor* actor(uint32_t slot);
// Null empties the slot's handle and keeps its text. Otherwise the slot
// takes the actor and, when it has a CPlayerInfo, a copy of its peer id.
void assign(Kiv::Gameplay::CActor* actor, uint32_t slot);

} // namespace Kiv::Solvane::PlayerSlots
