#pragma once
// Raising a level-logic trigger on every level logic of the world, as the
// lair's interaction delegate, the run's screens and the room hooks do.
// Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane::ComponentTriggers {

// On the server and for a non-zero trigger id: fires the trigger on every
// CLevelLogic in world order. The context's instigator is the actor and its
// team the CTeam of the actor's team; both stay empty without an actor.
// Does nothing on a process that is not the server.
void raiseOnAll(uint32_t triggerId, Kiv::Gameplay::CActor* actor);

} // namespace Kiv::Solvane::ComponentTriggers
