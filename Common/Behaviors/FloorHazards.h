#pragma once
// Floor traps placed by the level data: a trigger volume names one of the
// trap scripts, which applies its buff to the actor that steps in (and, for
// the spike and the pool, takes it away when the actor steps out); the buff
// does the harm. Also the delayed explosion an actor may be given.
#include <cstdint>

namespace Kiv::Gameplay {
class ActorCapsuleQuery;
class BlockContextRef;
class CAbility;
class CBuff;
class CLevelLogic;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::FloorHazards {

// The explosion's sphere: every other actor of any team within 4.0 of the
// owner, counting 0.8 of its body radius.
void delayedExplosionFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorCapsuleQuery& query);

void buildSpikeTrap(Kiv::Gameplay::CLevelLogic* logic);
void buildDamagePool(Kiv::Gameplay::CLevelLogic* logic);
void buildSlowTrap(Kiv::Gameplay::CLevelLogic* logic);
void buildRootTrap(Kiv::Gameplay::CLevelLogic* logic);
void buildSpikeDamage(Kiv::Gameplay::CBuff* buff);
void buildPoolDamage(Kiv::Gameplay::CBuff* buff);
void buildSlow(Kiv::Gameplay::CBuff* buff);
void buildRoot(Kiv::Gameplay::CBuff* buff);
void buildDelayedExplosion(Kiv::Gameplay::CAbility* ability);

} // namespace Kiv::Solvane::FloorHazards
